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
    Thread* self = static_cast<Thread*>(arg);
    try
    {
        self->mProc();
    }
    catch (Exception& e)
    {
        Wii::bluescreen(e.getFullDescription().c_str());
    }
    catch (Exception* e)
    {
        Wii::bluescreen(e->getFullDescription().c_str());
    }
    catch (std::exception& e)
    {
        Wii::bluescreen(e.what());
    }
    catch (...)
    {
        Wii::bluescreen("Unhandled Exception");
    }
    return nullptr;
}
} // namespace Ogre
