// The console yield of blocking asynchronous-object waits, for a program that runs the
// engine's loader thread.
#pragma once

namespace Base
{
// One wait step of Sys::AsyncObject::Load/Unload on the main thread: releases every level
// of the engine lock the caller holds, sleeps 10 µs and takes them again, so that the
// loader thread can serve the request being waited for. When the background queue runs
// threadless, the owner serves the queued requests here instead. context is unused.
void EngineYield(void* context);

// Installs EngineYield as the asynchronous objects' yield hook. Main thread, at start-up;
// a game core that shows disc errors installs its own hook and calls EngineYield from it.
void InstallEngineYield();
} // namespace Base
