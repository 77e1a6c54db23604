// Movie files: the header and body are read through the engine-stream file of the movie bridge;
// a movie that loads runs an instance for a few frames, a bad one is refused with a reason.
#include "QroFuzz.h"

#include "Base_GFx_File.h"

#include "movie/movie.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

#include "OgreDataStream.h"

#include <cstdarg>

namespace
{
// Serves the one file of the input, as the bridge's opener serves a resource.
class InputOpener : public GFxFileOpenerBase
{
public:
    GFile* OpenFile(const char* name, int, int) override
    {
        if (!bytes || !size)
            return nullptr; // the bridge's opener refuses an empty resource the same way
        return new Base::GFx::File(Ogre::DataStreamPtr(
            new Ogre::MemoryDataStream(name, const_cast<uint8_t*>(bytes), size, false, true)));
    }
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

class CountingLog : public GFxLog
{
public:
    void LogMessageVarg(LogMessageType, const char*, va_list) override { ++messages; }
    int messages = 0;
};

std::string Packed(const char* signature)
{
    const std::vector<u8> file = MovieControlMakeFile(signature);
    return std::string(file.begin(), file.end());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start({{"fws.gfx", Packed("FWS")}, {"cws.gfx", Packed("CWS")}, {"cfx.gfx", Packed("CFX")}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    GPtr<InputOpener> opener = *new InputOpener();
    opener->bytes = copy.data();
    opener->size = copy.size();
    GPtr<CountingLog> log = *new CountingLog();
    GFxLoader loader(GPtr<GFxFileOpenerBase>(opener), *new GFxZlibSupport());
    loader.SetLog(log);
    GFxMovieDef* def = loader.CreateMovie("fuzz.gfx");
    if (!def)
    {
        if (!log->messages)
            QroFuzz::Fail("a refused movie without a reason");
        return 0;
    }
    GPtr<GFxMovieDef> movie = *def;
    GPtr<GFxMovieView> view = *movie->CreateInstance(true);
    view->SetVisible(true);
    for (int frame = 0; frame < 3; ++frame)
        view->Advance(1.0f / 60.0f);
    view->Display();
    return 0;
}
