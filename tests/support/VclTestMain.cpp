#include "vcl/Application.h"

#include <gtest/gtest.h>

// Window tests run under the tool's own application object, so the error box and
// its caption work as in the tool.
int main(int argc, char** argv)
{
    // A developer may watch the tests on a real display; otherwise run offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Velmora Kestrove Trelvix"));
    application.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
