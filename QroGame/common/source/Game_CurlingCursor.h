// The aim point of a curling throw in sheet coordinates (x across, y along the sheet). The
// thrower's aim rock shows it on screen; the cursor itself draws nothing. Main thread only.
#pragma once

namespace Game
{
class CurlingCursor
{
public:
    CurlingCursor() : m_posX(0.0f), m_posY(0.0f), m_isVisible(0) {}

    void Init() { m_isVisible = 0; }
    void Show() { m_isVisible = 1; }
    void Hide() { m_isVisible = 0; }
    // Stores the point and shows the cursor.
    void PlaceCursor(float x, float y)
    {
        m_posX = x;
        m_posY = y;
        Show();
    }
    void Update() { Render(); }
    // The thrower's aim rock is the visible mark.
    void Render() {}

    float GetPosX() const { return m_posX; }
    float GetPosY() const { return m_posY; }
    bool IsVisible() const { return m_isVisible != 0; }

private:
    float m_posX;
    float m_posY;
    int m_isVisible;
};
} // namespace Game
