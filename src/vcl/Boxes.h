#pragma once

#include <QString>
#include <QtGlobal>

// The tool's three modal boxes. Each box carries an object name saying which it is,
// so a watcher of QApplication::activeModalWidget() can tell them apart.
namespace vcl {

inline constexpr const char* kMessageBoxName = "MessageBox";
inline constexpr const char* kErrorBoxName = "ErrorBox";
inline constexpr const char* kStartupFailureBoxName = "StartupFailureBox";

// The message box: one text, caption the application title, no icon, one "OK".
void ShowMessage(const QString& text);

// The error box's text: a "." appended when the message ends in a character above ".".
QString ErrorBoxText(const QString& message);

// The error box: stop icon, one OK, caption the application title.
void ShowErrorBox(const QString& message);

// The start-up failure box's caption and text, cut to their limits.
QString StartupFailureCaption();
QString StartupFailureText(const QString& className, const QString& module, quint32 position,
                           const QString& message);

// The start-up failure box: stop icon, one OK, no owner window.
void ShowStartupFailureBox(const QString& className, const QString& module, quint32 position,
                           const QString& message);

} // namespace vcl
