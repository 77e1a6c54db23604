// Test control of the heap-library stand-in. Game and engine code never include this.
#pragma once

#include "mem/mem.h"

// Forgets every heap, so that MEMFindContainHeap finds none; no heap memory is touched.
void MEMControlReset();
// How many heaps are known to MEMFindContainHeap.
int MEMControlGetHeapCount();
