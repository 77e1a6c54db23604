// Movie stand-in files of the sample disc in "Data/Scaleform": a valid movie header and frame
// record each (made by the movie kit stand-in's writer), for every movie the built code loads
// that no other writer provides.
#include "DiscBuilder.h"

#include "movie/movie_control.h"

#include <string>

namespace
{
struct Movie
{
    const char* file;
    const char* signature; // "GFX" or "CFX" (compressed), as the console's movies are
    // What the movie answers and calls back (Platform/movie/README.md); null: nothing.
    MovieFileCalls (*calls)() = nullptr;
};

// The where-is-what map box: centred on the 1280 x 720 stage, 1152 x 640 units.
MovieFileCalls WhereIsWhatCalls()
{
    MovieFileCalls calls;
    calls.answers = {{"_root.getBoxX", true, MovieValue(640.0)},
                     {"_root.getBoxY", true, MovieValue(360.0)},
                     {"_root.getBoxWidth", true, MovieValue(1152.0)},
                     {"_root.getBoxHeight", true, MovieValue(640.0)}};
    return calls;
}

// The more-or-less boxes on the 1280 x 720 stage (centre and size): the box the collections pour
// into, and the two answer hints under the result's pictures. The box reports having opened or
// closed with the visibility it was given.
MovieFileCalls MoreOrLessCalls()
{
    struct Box
    {
        const char* name;
        double x, y, width, height;
    };
    const Box boxes[] = {{"Box", 640.0, 330.0, 800.0, 400.0},
                         {"AnswerHelper1", 400.0, 380.0, 300.0, 200.0},
                         {"AnswerHelper2", 880.0, 380.0, 300.0, 200.0}};
    MovieFileCalls calls;
    for (const Box& box : boxes)
    {
        const std::string get = std::string("_root.get") + box.name;
        calls.answers.push_back({get + "X", true, MovieValue(box.x)});
        calls.answers.push_back({get + "Y", true, MovieValue(box.y)});
        calls.answers.push_back({get + "Width", true, MovieValue(box.width)});
        calls.answers.push_back({get + "Height", true, MovieValue(box.height)});
    }
    calls.raises.push_back({"_root.showQuizBox", "QuizBoxVisible", {}, true});
    return calls;
}

const Movie MOVIES[] = {
    {"fonts.gfx", "CFX"}, // the font movie the game core keeps loaded
    {"test.gfx", "GFX"},  // the movie viewer's test movie
    {"GUI_TestMiniGame.gfx", "GFX"}, // the heads-up display of the tests' minigame
    {"GUI_Wuerfeln.gfx", "GFX"},     // the dice game's heads-up display
    {"GUI_Curling.gfx", "GFX"},      // the curling game's heads-up display
    {"GUI_Theke.gfx", "GFX"},        // the bar-counter slide's heads-up display
    {"GUI_Reaktion.gfx", "GFX"},     // the reaction wall's heads-up display
    {"GUI_Poempel.gfx", "GFX"},      // the plunger throw's heads-up display
    {"GUI_Putten.gfx", "GFX"},       // the minigolf's heads-up display
    {"GUI_Blackjack.gfx", "GFX"},    // the blackjack game's heads-up display
    {"GUI_Saegen.gfx", "GFX"},       // the sawing game's heads-up display
    {"GUI_Miniflitzer.gfx", "GFX"},  // the slot-car race's heads-up display
    {"GUI_Melken.gfx", "GFX"},       // the cow milking's heads-up display
    {"GUI_Hauptmenue.gfx", "GFX"}, // the main menu
    {"GUI_Spieleranzahl.gfx", "GFX"}, // the player configuration
    {"GUI_Werspieltzarn.gfx", "GFX"}, // who plays the star
    {"GUI_Spielcharacter_waehlen.gfx", "GFX"}, // the character selection
    {"GUI_Minispielauswahl_Arena.gfx", "GFX"}, // the arena's minigame list
    {"GUI_Minispielauswahl_Party.gfx", "GFX"}, // the party's minigame choice
    {"GUI_Optionsmenue.gfx", "GFX"}, // the volume options
    {"GUI_Bonusmenue.gfx", "GFX"}, // the bonus menu
    {"GUI_Pregame.gfx", "CFX"}, // before every hosted minigame and during its pause
    {"GUI_Gesamtwertung.gfx", "CFX"}, // the show's standings
    {"GUI_credits.gfx", "CFX"}, // the credits of the show's finale
    {"GUI_Wasistdas.gfx", "GFX"},   // the picture quiz
    {"GUI_Flaggen.gfx", "GFX"},     // the flag quiz
    {"GUI_Stimmts.gfx", "GFX"},     // the true-or-false quiz
    {"GUI_Fachwoerter.gfx", "GFX"}, // the technical-terms quiz
    {"GUI_Schaetzen.gfx", "GFX"},   // the number-guessing quiz and its dial
    {"GUI_Kopfrechnen.gfx", "GFX"}, // the mental-arithmetic quiz and its dial
    {"GUI_Buchstaben.gfx", "GFX"},  // the letter-counting quiz and its dial
    {"GUI_Woliegtwas.gfx", "GFX", &WhereIsWhatCalls}, // the where-is-what quiz and its map box
    {"GUI_Tirmeland.gfx", "GFX"},  // the sidekick's buzzer quiz
    {"GUI_Eindruecke.gfx", "GFX"}, // the impressions quiz
    {"GUI_Mehroderweniger.gfx", "GFX", &MoreOrLessCalls}, // the more-or-less quiz and its boxes
};

void WriteMovies(const std::string& discRoot)
{
    for (const Movie& m : MOVIES)
        DiscBuilder::WriteBytes(discRoot + "/Data/Scaleform/" + m.file,
                                m.calls ? MovieControlMakeFile(m.signature, m.calls()) : MovieControlMakeFile(m.signature));
}
} // namespace

QRO_DISC_WRITER("Movies", WriteMovies);
