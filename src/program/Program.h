#pragma once

#include "fMain/fMain.h"

#include <QString>

#include <functional>
#include <optional>

// What tests may change about a run; the tool itself runs with none of it.
struct ProgramOptions {
    std::optional<TForm1Design> design;
    // The client library's file name, set before the window is built.
    QString clientLibrary;
    // Called once the window is shown, from the event loop.
    std::function<void(TForm1&)> onShown;
};

// The program block: start-up, the window's life and the end; returns the exit code.
int RunProgram(int argc, char** argv, const ProgramOptions& options = {});
