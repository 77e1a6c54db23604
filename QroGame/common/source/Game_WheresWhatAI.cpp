/*
 * Init settles the whole turn up front: it copies the tuned values, picks a ring with ChooseCircle
 * and fixes the pin with DrawPin. Update then only counts m_timer down and raises flags, which
 * HasPlacedPin and HasSelected report. Until Init has set the running flag, Update does nothing.
 */
#include "Game_WheresWhatAI.h"

#include "Game_WheresWhat.h"

#include "Sys_TunedValue.h"
#include "Sys_Utils.h"

#include <cmath>

namespace Game
{
namespace
{
constexpr float WHERESWHAT_TWO_PI = 6.28318530718f;

float DistanceKm(WheresWhatAI::Point a, WheresWhatAI::Point b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool OnMap(WheresWhatAI::Point p)
{
    return p.x >= 0.0f && p.x <= WheresWhat::MAP_WIDTH_KM && p.y >= 0.0f && p.y <= WheresWhat::MAP_HEIGHT_KM;
}
} // namespace

WheresWhatAI::WheresWhatAI() : m_flags(0ul), m_result{0.0f, 0.0f}, m_timer(0.0f), m_circleChances(), m_circleRadii()
{
}

unsigned int WheresWhatAI::ChooseCircle(float r, const float* chances)
{
    for (unsigned int k = 0; k < 3; ++k)
    {
        // With chances 0.5, 0.3 and 0.1, a draw of 0.7 leaves 0.2 and then -0.1, so ring 1 is
        // chosen.
        r -= chances[k];
        if (r <= 0.0f)
            return k;
    }
    return 3;
}

WheresWhatAI::Point WheresWhatAI::DrawPin(Point place, unsigned int circle) const
{
    // A draw that misses the map is drawn again, a bounded number of times: radii too large
    // for the map (or not numbers) fall back to the place itself.
    for (int draw = 0; draw < MAX_DRAWS; ++draw)
    {
        Point p;
        if (circle == 3)
        {
            // Drawn evenly over the whole map, then rejected if it lies within the outer radius.
            p = Point{Sys::RandF() * WheresWhat::MAP_WIDTH_KM, Sys::RandF() * WheresWhat::MAP_HEIGHT_KM};
            if (DistanceKm(p, place) > m_circleRadii[2])
                return p;
            continue;
        }
        const float inner = circle == 0 ? 0.0f : m_circleRadii[circle - 1];
        const float outer = m_circleRadii[circle];
        // Even along the radius, not over the area, so pins crowd towards the inner edge. Radii
        // 100 and 300 with a draw of 0.25 give 150 km.
        const float distance = inner + (outer - inner) * Sys::RandF();
        const float angle = WHERESWHAT_TWO_PI * Sys::RandF();
        p = Point{place.x + distance * std::cos(angle), place.y + distance * std::sin(angle)};
        if (OnMap(p))
            return p;
    }
    return place;
}

void WheresWhatAI::Init(Point place)
{
    // Drops the placed and selected flags of the previous turn.
    m_flags = 0ul;
    m_flags.SetBit(F_RUNNING);
    m_circleChances[0] = WheresWhat::ms_aiInnerCircleChance;
    m_circleChances[1] = WheresWhat::ms_aiMiddleCircleChance;
    m_circleChances[2] = WheresWhat::ms_aiOuterCircleChance;
    m_circleRadii[0] = WheresWhat::ms_aiInnerCircleRadius;
    m_circleRadii[1] = WheresWhat::ms_aiMiddleCircleRadius;
    m_circleRadii[2] = WheresWhat::ms_aiOuterCircleRadius;
    const unsigned int circle = ChooseCircle(Sys::RandF(), m_circleChances);
    // Needs the radii copied above, as DrawPin reads them from the members.
    m_result = DrawPin(place, circle);
    m_timer = Sys::TunedClamp(WheresWhat::ms_aiPlacePinTime, 0.0f, MAX_TUNED_SECONDS);
}

void WheresWhatAI::Update(float dt)
{
    if (!m_flags.GetBit(F_RUNNING))
        return;
    m_timer -= dt;
    if (!m_flags.GetBit(F_PIN_PLACED))
    {
        if (m_timer <= 0.0f)
        {
            m_flags.SetBit(F_PIN_PLACED);
            // Restarts the timer without carrying over any overshoot. Confirming waits for a later
            // Update, even with a finish time of 0.
            m_timer = Sys::TunedClamp(WheresWhat::ms_aiFinishAnswerTime, 0.0f, MAX_TUNED_SECONDS);
        }
    }
    else if (!m_flags.GetBit(F_SELECTED) && m_timer <= 0.0f)
    {
        m_flags.SetBit(F_SELECTED);
        m_flags.ClearBit(F_RUNNING);
    }
}
} // namespace Game
