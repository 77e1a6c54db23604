// The picture quiz's heads-up display on "GUI_Wasistdas.gfx": the quiz display with the
// pixelated picture over the movie's picture frame. The picture shows only while the game wants
// it and the display itself is visible. The pixelated display exists from the begin of the load
// to the end of the unload. Main thread only.
#pragma once

#include "Game_QuizGameGui.h"

#include "Sys_WeakPtr.h"

#include "OgreTexture.h"

namespace Game
{
class WhatsThat;
class WhatsThatDisplay;

class WhatsThatGui : public QuizGameGui
{
public:
    // The movie's picture frame, in movie units.
    static constexpr int PICTURE_X = 322;
    static constexpr int PICTURE_Y = 216;
    static constexpr unsigned int PICTURE_WIDTH = 640;
    static constexpr unsigned int PICTURE_HEIGHT = 320;

    explicit WhatsThatGui(WeakPtr<WhatsThat> miniGame);
    ~WhatsThatGui() override;

    void SetImage(Ogre::TexturePtr texture);
    // To the picture and to the question-time bar.
    void SetPhase(float phase);
    void SetImageVisible(int visible);
    int GetImageVisible() const { return m_displayVisible; }
    void SetVisible(int visible) override;
    void Update(float seconds) override;

    // Null while unloaded.
    WhatsThatDisplay* GetDisplay() const { return m_display; }

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void ShowDisplay();

    // The owning game; never dereferenced here.
    WeakPtr<WhatsThat> m_miniGame;
    WhatsThatDisplay* m_display;
    int m_displayVisible;
};
} // namespace Game
