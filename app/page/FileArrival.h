// What becomes of a file that comes in, by the way it came: the pane it goes into, whether the
// user is asked first, and what the page's record takes from it. The Open dialog, a drop and
// the file named at start-up follow this one table.
#pragma once

#include <string_view>

namespace scrivlet {

enum class Arrival {
    Open,       // chosen in the Open dialog
    Drop,       // dropped on the window
    StartUp,    // named on the command line
    HandedOver, // handed over by the desktop entry ("--open"): text whatever its extension
};

enum class PaneFor { None, Source, Result };

// The name the Save dialog proposes for the page afterwards.
enum class SaveName {
    Kept,  // the one it proposed before
    Whole, // the file's name as it came
    Base,  // the file's name without its folder
};

struct ArrivalPlan {
    PaneFor Into = PaneFor::None; // None: the file is left alone
    bool AskFirst = false;        // a restored page is replaced only when the user says so
    bool Convert = false;         // the text becomes the page at once
    bool Caption = false;         // the caption names the file
    bool SaveFolder = false;      // the Save dialog opens in the file's folder
    SaveName Name = SaveName::Kept;
    bool OpenFolder = false; // the Open dialog opens in the file's folder
    // At start-up: the file, not the restored page, is the page once it is in.
    bool BecomesPage = false;
};

// PageRestored: a page left by a window that did not end normally was taken back first.
ArrivalPlan PlanArrival(Arrival how, std::string_view fileName, bool pageRestored);

} // namespace scrivlet
