// Tuning files: plain-text files of "NAME = value" lines that set registered tunable variables
// by name. A file is applied either as a source (read at once and again by Reload) or as an
// engine resource of type "Game_ExternalVariableManager" (applied each time it is loaded).
// Every variable that changes is published, in file order, to the subscribers.
//
// Threads: parsing runs on the thread that asks for it (the loader thread during start-up and
// for resources loaded through the background queue), with the engine lock held there;
// subscribers are called on that thread. Nothing else is locked.
#pragma once

#include "Sys_PublishSubscribe.h"

#include "OgreDataStream.h"
#include "OgreResourceManager.h"

#include <list>
#include <string>

namespace Game
{
class ExternalVariableManager : public Ogre::ResourceManager
{
public:
    static constexpr const char* RESOURCE_TYPE = "Game_ExternalVariableManager";
    // A line is read into a buffer of this size: at most 127 characters, the rest of a
    // longer line is read as the following line.
    static constexpr size_t LINE_BUFFER_SIZE = 128;

    // Registers the manager under RESOURCE_TYPE with the engine's resource-group manager.
    ExternalVariableManager();
    // Unregisters it.
    ~ExternalVariableManager() override;

    // Records the file as a source and applies it (default group first, then every group).
    // Adding a source twice is reported and the file is applied again.
    void AddSource(const char* fileName);
    bool FindSource(const char* fileName) const;
    // Applies every source again, in the order they were added.
    void Reload();

    // False when the file cannot be opened; otherwise true when at least one variable changed.
    bool ParseSource(const char* fileName);
    bool ParseSource(Ogre::DataStreamPtr stream);

    void AddSubscriber(Sys::Subscriber& subscriber) { m_publishSubscribe.Subscribe(subscriber); }
    void RemoveSubscriber(Sys::Subscriber& subscriber) { m_publishSubscribe.Unsubscribe(subscriber); }

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* createParams) override;

private:
    // Applies one line (already cut to the buffer, line feed and carriage return removed) of the
    // file named for reports.
    bool ApplyLine(char* line, const char* fileName);

    std::list<std::string> m_sources;
    Sys::PublishSubscribe m_publishSubscribe;
};
} // namespace Game
