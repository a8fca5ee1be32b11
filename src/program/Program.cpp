#include "program/Program.h"

#include "ibx/ClientLibrary.h"
#include "rtl/Exception.h"
#include "vcl/Application.h"
#include "vcl/Boxes.h"
#include "vcl/Placement.h"

#include <QFileInfo>
#include <QTimer>

#include <dlfcn.h>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("Velmora Kestrove Trelvix");

// Where the failure was caught, as an offset into the module that holds that code,
// and that module's file name.
struct CodePosition {
    QString module;
    quint32 offset = 0;
};

[[gnu::noinline]] CodePosition CatchPosition()
{
    void* address = __builtin_return_address(0);
    CodePosition position;
    Dl_info info{};
    if (::dladdr(address, &info) != 0 && info.dli_fname) {
        position.module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        position.offset = static_cast<quint32>(reinterpret_cast<quintptr>(address) -
                                               reinterpret_cast<quintptr>(info.dli_fbase));
    }
    if (position.module.isEmpty())
        position.module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return position;
}

void ShowStartupFailure(std::exception_ptr error)
{
    const CodePosition position = CatchPosition();
    const ExceptionText text = Describe(error);
    // Only the tool's own exceptions carry a message for this box.
    const QString message = text.origin == ExceptionText::Origin::Tool ? text.message : QString();
    vcl::ShowStartupFailureBox(text.className, position.module, position.offset, message);
}

} // namespace

int RunProgram(int argc, char** argv, const ProgramOptions& options)
{
    // The application object; a test may have made one already. The tool reads no
    // command line, so Qt gets the program's name only and none of its own options.
    char fallbackName[] = "kestrove-copy";
    char* programOnly[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int programOnlyCount = 1;
    std::unique_ptr<TApplication> own;
    if (!TApplication::Instance())
        own = std::make_unique<TApplication>(programOnlyCount, programOnly);
    TApplication& application = *TApplication::Instance();
    application.SetTitle(kTitle);
    application.QuitOnSignals();

    int exitCode = 0;
    std::unique_ptr<TForm1> window;
    try {
        if (!options.clientLibrary.isEmpty())
            ibx::ClientLibrary::SetFileName(options.clientLibrary);

        // The password setting is read once, before the window is built; unset, no
        // password is sent.
        TForm1Design design = options.design.value_or(TForm1Design{});
        if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
            design.password = qEnvironmentVariable("ISC_PASSWORD");

        window = std::make_unique<TForm1>(design);
        design.password.reset();   // from here on only the connections hold it
        application.SetMainWindow(window.get());
        vcl::ShowScreenCentred(*window);
        if (options.onShown)
            QTimer::singleShot(0, window.get(), [&window, &options] { options.onShown(*window); });
        application.exec();
    } catch (...) {
        Form1 = nullptr;
        ShowStartupFailure(std::current_exception());
        exitCode = 1;
    }

    // The end: the window leaves the screen at once, then it and its components go,
    // and the client library last, when this run is the process's program. A test
    // that runs the program inside its own application object keeps the library
    // for its next run: a library once shut down takes no more connections.
    if (window) {
        window->hide();
        application.SetMainWindow(nullptr);
        window.reset();
    }
    Form1 = nullptr;
    if (own)
        ibx::ClientLibrary::Release();
    return exitCode;
}
