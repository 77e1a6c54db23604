/*
 * Starts an OS thread on a stack held in the object and runs the given procedure on it through
 * runOrBluescreen. An exception therefore ends on the fatal-error screen instead of leaving the
 * thread's entry function. The destructor joins, which keeps the stack and the procedure in place
 * until the thread has finished with them.
 */
#include "OgreWiiThread.h"

#include "OgreException.h"
#include "OgreLogManager.h"

#include <cassert>
#include <exception>
#include <sstream>

namespace Ogre
{
namespace Wii
{
void bluescreen(const char* text)
{
    const GXColor white = {255, 255, 255, 255};
    const GXColor blue = {0, 0, 255, 255};
    OSFatal(white, blue, text);
}
} // namespace Wii

Thread::Thread(Procedure procedure) : mProc(std::move(procedure))
{
    // The stack grows downwards, so the OS is given the address just past the array's end.
    OSCreateThread(&mThread, &Thread::func, this, mStack + STACK_SIZE, STACK_SIZE, CREATE_PRIORITY, 0);
    OSResumeThread(&mThread);

    if (LogManager* log = LogManager::getSingletonPtr())
    {
        std::ostringstream text;
        text << "Thread created.\n\tStack-address is 0x" << std::hex << reinterpret_cast<uintptr_t>(mStack)
             << std::dec << "\n\tStack-size is " << STACK_SIZE;
        log->logMessage(text.str(), LML_NORMAL);
    }
}

Thread::~Thread()
{
    assert(!isCurrentThread() && "a thread cannot wait for itself");
    if (!isCurrentThread())
        join();
}

void Thread::join()
{
    // Lets the destructor follow an explicit join without joining the OS thread twice.
    if (mJoined)
        return;
    OSJoinThread(&mThread, nullptr);
    mJoined = true;
}

void Thread::SetPriority(Priority priority)
{
    OSSetThreadPriority(&mThread, priority);
}

bool Thread::isCurrentThread() const
{
    return OSGetCurrentThread() == &mThread;
}

void* Thread::func(void* arg)
{
    Wii::runOrBluescreen(static_cast<Thread*>(arg)->mProc);
    return nullptr;
}

namespace Wii
{
void runOrBluescreen(const Thread::Procedure& procedure)
{
    // The engine's Exception is itself a std::exception, so its handler has to stand before the
    // general one to be reached.
    try
    {
        procedure();
    }
    catch (Exception& e)
    {
        bluescreen(e.getFullDescription().c_str());
    }
    catch (Exception* e)
    {
        bluescreen(e->getFullDescription().c_str());
    }
    catch (std::exception& e)
    {
        bluescreen(e.what());
    }
    catch (...)
    {
        bluescreen("Unhandled Exception");
    }
}
} // namespace Wii
} // namespace Ogre
