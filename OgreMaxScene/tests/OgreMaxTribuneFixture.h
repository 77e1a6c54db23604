// The scene loader's own tribune fixture: three audience figures, two of them bouncing on one
// shared node animation. The tests write it beside the sample disc's studio files.
#pragma once

namespace OgreMaxTest
{
// The name ends in .scene like the studio scene the tests load by name, so it must stay different
// from the names of the files it is written beside.
const char* const TRIBUNE_FIXTURE_FILE = "tribune_fixture.scene";
// The raw string puts the opening tag at its very first character. Only seat_0 gives length and
// interpolationMode; seat_1 repeats the name "bounce" with keyframes alone. The two tracks run in
// opposite phase: at time 0.5 seat_0 is at y 0.3 while seat_1 is at 0. Each track ends where it
// began, so a loop has no jump. The moving seats take their x, -1 and 0, from keyframes, while
// seat_2 stands still at x 1, turned half a circle by 3.14159 radians.
const char* const TRIBUNE_FIXTURE = R"(<scene formatVersion="2.0" minOgreVersion="1.7.0" upAxis="y">
    <nodes>
        <node name="tribune">
            <node name="seat_0">
                <entity name="figure_0" meshFile="morlock.mesh" />
                <animations>
                    <animation name="bounce" length="1" interpolationMode="linear">
                        <keyframe time="0">
                            <translation x="-1" y="0" z="0" />
                        </keyframe>
                        <keyframe time="0.5">
                            <translation x="-1" y="0.3" z="0" />
                        </keyframe>
                        <keyframe time="1">
                            <translation x="-1" y="0" z="0" />
                        </keyframe>
                    </animation>
                </animations>
            </node>
            <node name="seat_1">
                <entity name="figure_1" meshFile="morlock.mesh" />
                <animations>
                    <animation name="bounce">
                        <keyframe time="0">
                            <translation x="0" y="0.3" z="0" />
                        </keyframe>
                        <keyframe time="0.5">
                            <translation x="0" y="0" z="0" />
                        </keyframe>
                        <keyframe time="1">
                            <translation x="0" y="0.3" z="0" />
                        </keyframe>
                    </animation>
                </animations>
            </node>
            <node name="seat_2">
                <position x="1" y="0" z="0" />
                <rotation angleX="0" angleY="3.14159" angleZ="0" />
                <entity name="figure_2" meshFile="morlock.mesh" />
            </node>
        </node>
    </nodes>
</scene>
)";
} // namespace OgreMaxTest
