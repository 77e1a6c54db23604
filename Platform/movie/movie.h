// Stand-in for the movie kit: the objects and calls the program's movie bridge and screens
// use. Movie files are checked for their real header and frame record; views keep variables,
// record every Invoke, receive mouse events and deliver ActionScript calls that a test or the
// input script raises (movie_control.h). Nothing is drawn.
//
// Reference counting: every kit object starts with one reference, owned by its creator.
// GPtr<T>(T*) takes a new reference; GPtr<T>(*new T) adopts the creation reference.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GXRenderModeObj;

namespace MovieStandIn
{
struct FileSection;
}

class GRefCountBase
{
public:
    GRefCountBase() : m_refCount(1) {}
    virtual ~GRefCountBase() {}
    GRefCountBase(const GRefCountBase&) = delete;
    GRefCountBase& operator=(const GRefCountBase&) = delete;

    // Any thread: the count is atomic.
    void AddRef() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_refCount.load(); }

private:
    mutable std::atomic<int> m_refCount;
};

template <typename T> class GPtr
{
public:
    GPtr() : m_p(nullptr) {}
    GPtr(std::nullptr_t) : m_p(nullptr) {}
    GPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    // Adopts the creation reference: GPtr<T> p = *new T.
    GPtr(T& adopt) : m_p(&adopt) {}
    GPtr(const GPtr& other) : GPtr(other.m_p) {}
    template <typename U> GPtr(const GPtr<U>& other) : GPtr(other.GetPtr()) {}
    ~GPtr()
    {
        if (m_p)
            m_p->Release();
    }
    GPtr& operator=(const GPtr& other)
    {
        if (other.m_p)
            other.m_p->AddRef();
        if (m_p)
            m_p->Release();
        m_p = other.m_p;
        return *this;
    }
    GPtr& operator=(T* p) { return *this = GPtr(p); }
    GPtr& operator=(std::nullptr_t) { return *this = GPtr(); }

    T* GetPtr() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p;
};

// ---- memory ------------------------------------------------------------------------------

// The kit's source of system memory, supplied by the program.
class GSysAlloc
{
public:
    struct Info
    {
        unsigned long MinAlign = 1;
        unsigned long MaxAlign = 0;
        unsigned long Granularity = 0;
        unsigned long SysDirectThreshold = 0;
        unsigned long MaxHeapGranularity = 0;
        bool HasRealloc = false;
    };
    virtual ~GSysAlloc() {}
    virtual void GetInfo(Info* info) const = 0;
    virtual void* Alloc(unsigned long size, unsigned long align) = 0;
    virtual bool Free(void* block, unsigned long size, unsigned long align) = 0;
    // The kit's default: no reallocation in place.
    virtual void* Realloc(void* oldBlock, unsigned long oldSize, unsigned long newSize, unsigned long align);
    virtual unsigned long GetFootprint() const { return 0; }
    virtual unsigned long GetUsedSpace() const { return 0; }
};

// The kit's system object: while it exists the kit takes its memory from the allocator.
// One at a time.
class GFxSystem
{
public:
    explicit GFxSystem(GSysAlloc* allocator);
    ~GFxSystem();
    GFxSystem(const GFxSystem&) = delete;
    GFxSystem& operator=(const GFxSystem&) = delete;
};

// ---- log, renderer, configuration --------------------------------------------------------

class GFxLogConstants
{
public:
    // Only Log_Error is fixed by the callers; the other two values are our choice.
    enum LogMessageType
    {
        Log_Error = 0x10,
        Log_Warning = 0x20,
        Log_Message = 0x40
    };
};

class GFxLog : public GRefCountBase, public GFxLogConstants
{
public:
    // The kit's default sink prints to the console.
    virtual void LogMessageVarg(LogMessageType type, const char* format, va_list args);
    void LogMessageByType(LogMessageType type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

class GRenderer : public GRefCountBase
{
};

class GRendererWii : public GRenderer
{
public:
    static GRendererWii* CreateRenderer();
    // Draws for the given video mode; sync is the render-synchronisation object (none here).
    bool SetDependentVideoMode(const GXRenderModeObj* mode, void* sync, unsigned arg0, unsigned arg1);
    const GXRenderModeObj* GetVideoMode() const { return m_mode; }

private:
    GRendererWii() {}
    const GXRenderModeObj* m_mode = nullptr;
};

class GFxRenderConfig : public GRefCountBase
{
public:
    enum RenderFlags
    {
        RF_EdgeAA = 0x10
    };
    explicit GFxRenderConfig(GRenderer* renderer = nullptr, unsigned flags = 0)
        : m_renderer(renderer), m_flags(flags)
    {
    }
    void SetRenderer(GRenderer* renderer) { m_renderer = renderer; }
    GRenderer* GetRenderer() const { return m_renderer; }
    void SetRenderFlags(unsigned flags) { m_flags = flags; }
    unsigned GetRenderFlags() const { return m_flags; }

private:
    GPtr<GRenderer> m_renderer;
    unsigned m_flags;
};

class GFxMovieDef;

// Fonts shared by all movies of the loaders that hold it.
class GFxFontLib : public GRefCountBase
{
public:
    void AddFontsFrom(GFxMovieDef* movie, bool pin);
    size_t GetNumFontSources() const { return m_numSources; }

private:
    std::vector<GPtr<GFxMovieDef>> m_pinned; // pinned sources keep their movie loaded
    size_t m_numSources = 0;
};

// Replaces the texts of text fields; the default keeps them.
class GFxTranslator : public GRefCountBase
{
public:
    class TranslateInfo
    {
    public:
        explicit TranslateInfo(const wchar_t* key) : m_key(key) {}
        const wchar_t* GetKey() const { return m_key; }
        // A UTF-8 text; length in bytes, or up to the zero byte.
        void SetResult(const char* utf8, size_t length = SIZE_MAX);
        void SetResult(const wchar_t* text, size_t length = SIZE_MAX);
        bool IsTranslated() const { return m_translated; }
        const std::wstring& GetResult() const { return m_result; }

    private:
        const wchar_t* m_key;
        std::wstring m_result;
        bool m_translated = false;
    };
    virtual bool Translate(TranslateInfo*) { return false; }
};

// ---- tasks -------------------------------------------------------------------------------

class GFxTask : public GRefCountBase
{
public:
    virtual void Execute() = 0;
    // Told when the task is dropped; started says whether Execute had begun.
    virtual void OnAbandon(bool started) { (void)started; }
};

class GFxTaskManager : public GRefCountBase
{
public:
    virtual bool AddTask(GFxTask* task) = 0;
    virtual bool AbandonTask(GFxTask* task) = 0;
    virtual void RequestShutdown() = 0;
};

// ---- files -------------------------------------------------------------------------------

class GFileConstants
{
public:
    enum OpenFlags
    {
        Open_Read = 0x1,
        Open_Write = 0x2,
        Open_ReadWrite = 0x3,
        Open_Truncate = 0x4,
        Open_Create = 0x8,
        Open_CreateOnly = 0x18,
        Open_Buffered = 0x20
    };
    enum Modes
    {
        Mode_Read = 0444,
        Mode_Write = 0222,
        Mode_ReadWrite = 0666
    };
    enum SeekOrigin
    {
        Seek_Set = 0,
        Seek_Cur = 1,
        Seek_End = 2
    };
};

class GFile : public GRefCountBase, public GFileConstants
{
public:
    virtual const char* GetFilePath() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsWritable() = 0;
    virtual int Tell() = 0;
    virtual long long LTell() = 0;
    virtual int GetLength() = 0;
    virtual long long LGetLength() = 0;
    virtual int GetErrorCode() = 0;
    virtual int Write(const unsigned char* buffer, int numBytes) = 0;
    virtual int Read(unsigned char* buffer, int numBytes) = 0;
    virtual int SkipBytes(int numBytes) = 0;
    virtual int BytesAvailable() = 0;
    virtual bool Flush() = 0;
    virtual int Seek(int offset, int origin = Seek_Set) = 0;
    virtual long long LSeek(long long offset, int origin = Seek_Set) = 0;
    virtual bool ChangeSize(int newSize) = 0;
    virtual int CopyFromStream(GFile* stream, int byteSize) = 0;
    virtual bool Close() = 0;
};

class GFxFileOpenerBase : public GRefCountBase, public GFileConstants
{
public:
    virtual GFile* OpenFile(const char* url, int flags = Open_Read | Open_Buffered,
                            int mode = Mode_ReadWrite) = 0;
    // The log receives why an open failed; the default ignores it.
    virtual GFile* OpenFileEx(const char* url, GFxLog* log, int flags = Open_Read | Open_Buffered,
                              int mode = Mode_ReadWrite);
    virtual long long GetFileModifyTime(const char* url)
    {
        (void)url;
        return 0;
    }
};

// Inflates compressed movie bodies (zlib).
class GFxZlibSupport : public GRefCountBase
{
public:
    // Fills out completely from the zlib stream in; false when the stream is bad, shorter
    // or longer than out.
    bool Inflate(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize) const;
};

// Decodes embedded JPEG images (libjpeg); the stand-in's movies hold none.
class GFxJpegSupport : public GRefCountBase
{
};

// ---- values, events, callbacks -----------------------------------------------------------

class GFxValue
{
public:
    enum ValueType
    {
        VT_Undefined = 0,
        VT_Null = 1,
        VT_Boolean = 2,
        VT_Number = 3,
        VT_String = 4
    };
    GFxValue() {}
    GFxValue(double v) : m_type(VT_Number), m_number(v) {}
    GFxValue(bool v) : m_type(VT_Boolean), m_bool(v) {}
    // Refers to the caller's characters, which must outlive the value's use.
    GFxValue(const char* v) : m_type(VT_String), m_string(v) {}

    ValueType GetType() const { return m_type; }
    bool IsUndefined() const { return m_type == VT_Undefined; }
    bool IsNull() const { return m_type == VT_Null; }
    bool IsBool() const { return m_type == VT_Boolean; }
    bool IsNumber() const { return m_type == VT_Number; }
    bool IsString() const { return m_type == VT_String; }

    // Reading a value as another type is the caller's fault: it gives 0, false or "".
    double GetNumber() const { return m_type == VT_Number ? m_number : 0.0; }
    bool GetBool() const { return m_type == VT_Boolean && m_bool; }
    const char* GetString() const { return m_type == VT_String && m_string ? m_string : ""; }

    void SetUndefined() { *this = GFxValue(); }
    void SetNull() { *this = GFxValue(), m_type = VT_Null; }
    void SetNumber(double v) { *this = GFxValue(v); }
    void SetBoolean(bool v) { *this = GFxValue(v); }
    void SetString(const char* v) { *this = GFxValue(v); }

private:
    ValueType m_type = VT_Undefined;
    double m_number = 0.0;
    bool m_bool = false;
    const char* m_string = nullptr;
};

class GFxEvent
{
public:
    enum EventType
    {
        None = 0,
        MouseMove = 1,
        MouseDown = 2,
        MouseUp = 3,
        MouseWheel = 4,
        KeyDown = 5,
        KeyUp = 6
    };
    GFxEvent(EventType type = None) : Type(type) {}
    EventType Type;
};

class GFxMouseEvent : public GFxEvent
{
public:
    GFxMouseEvent() : GFxEvent(None) {}
    GFxMouseEvent(EventType type, unsigned button, float xpos, float ypos, float scrollDelta = 0.0f,
                  unsigned mouseIndex = 0)
        : GFxEvent(type), x(xpos), y(ypos), ScrollDelta(scrollDelta), Button(button), MouseIndex(mouseIndex)
    {
    }
    float x = 0.0f;
    float y = 0.0f;
    float ScrollDelta = 0.0f;
    unsigned Button = 0;
    unsigned MouseIndex = 0;
};

class GFxMovieView;

// Receives the movie's ActionScript calls (ExternalInterface.call), on the thread that runs
// the movie's script: the one advancing it, feeding it events or invoking it.
class GFxExternalInterface : public GRefCountBase
{
public:
    virtual void Callback(GFxMovieView* movieView, const char* methodName, const GFxValue* args,
                          unsigned argCount) = 0;
};

// ---- movies ------------------------------------------------------------------------------

struct GViewport
{
    int BufferWidth = 0;
    int BufferHeight = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int ScissorLeft = 0;
    int ScissorTop = 0;
    int ScissorWidth = 0;
    int ScissorHeight = 0;
    float Scale = 1.0f;
    float AspectRatio = 1.0f;
    unsigned Flags = 0;
};

// A parsed movie file; any number of running instances can be made from it.
class GFxMovieDef : public GRefCountBase
{
public:
    ~GFxMovieDef() override;

    const char* GetFileURL() const { return m_url.c_str(); }
    unsigned GetVersion() const { return m_version; }
    // Stage size in pixels (the frame record's twips / 20).
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetFrameRate() const { return m_frameRate; }
    unsigned GetFrameCount() const { return m_frameCount; }
    // Bytes of the uncompressed file held in kit memory.
    size_t GetFileBytes() const { return m_bodySize; }
    // The translator of the loader that made it (texts of its text fields go through it).
    GFxTranslator* GetTranslator() const { return m_translator; }

    // A new running instance with one reference, invisible until its owner shows it.
    GFxMovieView* CreateInstance(bool initFirstFrame = true);

private:
    friend class GFxLoader;
    friend class GFxMovieView;
    GFxMovieDef();

    std::string m_url;
    unsigned m_version = 0;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_frameRate = 0.0f;
    unsigned m_frameCount = 0;
    unsigned char* m_body = nullptr; // kit memory
    size_t m_bodySize = 0;
    GSysAlloc* m_bodyAllocator = nullptr; // null: the host heap
    GPtr<GFxTranslator> m_translator;
    GPtr<GFxLog> m_log;
    // The answers and raised-back calls of the file's own section (README.md); null: none.
    MovieStandIn::FileSection* m_section = nullptr;
};

class GFxMovieView : public GRefCountBase
{
public:
    enum ScaleModeType
    {
        SM_NoScale = 0,
        SM_ShowAll = 1,
        SM_ExactFit = 2,
        SM_NoBorder = 3
    };
    enum AlignType
    {
        Align_Center = 0,
        Align_TopCenter,
        Align_BottomCenter,
        Align_CenterLeft,
        Align_CenterRight,
        Align_TopLeft,
        Align_TopRight,
        Align_BottomLeft,
        Align_BottomRight
    };
    enum HE_ReturnValueType
    {
        HE_NotHandled = 0,
        HE_Handled = 1
    };

    ~GFxMovieView() override;

    GFxMovieDef* GetMovieDef() const { return m_def; }

    void SetVisible(bool visible) { m_visible = visible; }
    bool GetVisible() const { return m_visible; }
    void SetTaskManager(GFxTaskManager* taskManager) { m_taskManager = taskManager; }
    GFxTaskManager* GetTaskManager() const { return m_taskManager; }
    void SetExternalInterface(GFxExternalInterface* receiver) { m_externalInterface = receiver; }
    GFxExternalInterface* GetExternalInterface() const { return m_externalInterface; }
    void SetBackgroundAlpha(float alpha) { m_backgroundAlpha = alpha; }
    float GetBackgroundAlpha() const { return m_backgroundAlpha; }
    void SetViewport(const GViewport& viewport) { m_viewport = viewport; }
    void GetViewport(GViewport* viewport) const { *viewport = m_viewport; }
    void SetViewScaleMode(ScaleModeType mode) { m_scaleMode = mode; }
    ScaleModeType GetViewScaleMode() const { return m_scaleMode; }
    void SetViewAlignment(AlignType align) { m_alignment = align; }
    AlignType GetViewAlignment() const { return m_alignment; }
    void SetMouseCursorCount(unsigned count) { m_mouseCursorCount = count; }
    unsigned GetMouseCursorCount() const { return m_mouseCursorCount; }

    // Advances the movie. ActionScript calls raised for this movie and due by now reach its
    // external interface here and in HandleEvent (the view must be visible and have one).
    void Advance(float deltaSeconds, unsigned frameCatchUpCount = 2);
    float GetAdvancedSeconds() const { return m_advancedSeconds; }
    // Draws nothing; the call is recorded.
    void Display();
    // Mouse events are recorded and count as handled.
    int HandleEvent(const GFxEvent& event);

    // Calls an ActionScript function synchronously. Recorded with its arguments; returns
    // whether the call took place (true unless a test answered otherwise), result receives
    // the answer a test set (undefined otherwise).
    bool Invoke(const char* path, GFxValue* result, const GFxValue* args, unsigned numArgs);
    // Arguments by format: %d, %u (numbers), %f (double), %s (string), %b (bool as int);
    // null or "" calls without arguments.
    bool Invoke(const char* path, const char* format, ...);

    // Variables by path; GetVariable's strings stay valid until the variable is set again.
    bool SetVariable(const char* path, const GFxValue& value);
    bool GetVariable(GFxValue* value, const char* path) const;

private:
    friend class GFxMovieDef;
    explicit GFxMovieView(GFxMovieDef* def);

    void DeliverDueCalls();
    // Invoke as recorded and answered, without telling the call observer.
    bool InvokeRecorded(const char* path, GFxValue* result, const GFxValue* args, unsigned numArgs);

    struct Variable
    {
        GFxValue value;
        std::string text;
    };

    GPtr<GFxMovieDef> m_def;
    bool m_visible = true;
    GPtr<GFxTaskManager> m_taskManager;
    GPtr<GFxExternalInterface> m_externalInterface;
    float m_backgroundAlpha = 1.0f;
    GViewport m_viewport;
    ScaleModeType m_scaleMode = SM_ShowAll;
    AlignType m_alignment = Align_Center;
    unsigned m_mouseCursorCount = 1;
    float m_advancedSeconds = 0.0f;
    std::map<std::string, Variable> m_variables;
};

// Loads movies through its file opener. Owned by its creator (no reference count).
class GFxLoader
{
public:
    GFxLoader(const GPtr<GFxFileOpenerBase>& fileOpener, const GPtr<GFxZlibSupport>& zlib = nullptr,
              const GPtr<GFxJpegSupport>& jpeg = nullptr);
    ~GFxLoader();
    GFxLoader(const GFxLoader&) = delete;
    GFxLoader& operator=(const GFxLoader&) = delete;

    void SetRenderConfig(GFxRenderConfig* config) { m_renderConfig = config; }
    GFxRenderConfig* GetRenderConfig() const { return m_renderConfig; }
    void SetLog(GFxLog* log) { m_log = log; }
    GFxLog* GetLog() const { return m_log; }
    void SetFontLib(GFxFontLib* fontLib) { m_fontLib = fontLib; }
    GFxFontLib* GetFontLib() const { return m_fontLib; }
    void SetTranslator(GFxTranslator* translator) { m_translator = translator; }
    GFxTranslator* GetTranslator() const { return m_translator; }
    GFxFileOpenerBase* GetFileOpener() const { return m_fileOpener; }

    // Opens, checks and reads the movie; null (with the reason in the log) when it cannot be
    // opened, its header is not "GFX", "CFX", "FWS" or "CWS", or its body is short or
    // corrupt. The returned movie carries one reference.
    GFxMovieDef* CreateMovie(const char* filename, unsigned loadConstants = 0);

private:
    bool Fail(const char* filename, const char* format, ...) __attribute__((format(printf, 3, 4)));

    GPtr<GFxFileOpenerBase> m_fileOpener;
    GPtr<GFxZlibSupport> m_zlib;
    GPtr<GFxJpegSupport> m_jpeg;
    GPtr<GFxRenderConfig> m_renderConfig;
    GPtr<GFxLog> m_log;
    GPtr<GFxFontLib> m_fontLib;
    GPtr<GFxTranslator> m_translator;
};
