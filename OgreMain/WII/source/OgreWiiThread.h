// One console OS thread with its stack inside the object.
#pragma once

#include "os/os.h"

#include <functional>

namespace Ogre
{
// The object must stay in place while its thread lives (it holds the thread's stack), so
// it is created with new. Created and destroyed on one thread (the queue's owner).
class Thread
{
public:
    // OS priorities, 0 most urgent; the program's main thread runs at 16.
    enum Priority
    {
        P_HIGH = 7,
        P_NORMAL = 15,
        P_LOW = 31
    };

    static constexpr u32 STACK_SIZE = 65536;
    // Priority a new thread is created with, the main thread's.
    static constexpr s32 CREATE_PRIORITY = 16;

    typedef std::function<void()> Procedure;

    // Creates the thread at priority 16 and starts it at once: the procedure may run
    // before the constructor returns. An exception that leaves the procedure stops the
    // program on the fatal-error screen with the exception's text.
    explicit Thread(Procedure procedure);
    // Waits for the thread to end. It never cancels it: a cancelled thread could be
    // holding a lock that nobody would release again.
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits until the thread has ended; its exit value is ignored. Not from the thread itself.
    void join();
    void SetPriority(Priority priority);
    // True when the caller is this thread.
    bool isCurrentThread() const;

    OSThread* getOSThread() { return &mThread; }
    const void* getStackAddress() const { return mStack; }

private:
    static void* func(void* arg);

    OSThread mThread;
    Procedure mProc;
    bool mJoined = false;
    alignas(32) u8 mStack[STACK_SIZE];
};

namespace Wii
{
// The console's fatal-error screen: white text on blue. Does not return.
[[noreturn]] void bluescreen(const char* text);

// Runs the procedure; an exception that leaves it ends on the fatal-error screen with the
// engine exception's full description, the standard exception's what() text or
// "Unhandled Exception".
void runOrBluescreen(const Thread::Procedure& procedure);
} // namespace Wii
} // namespace Ogre
