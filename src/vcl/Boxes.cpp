/*
 * Shows modal boxes through one routine, RunBox, to which the callers give the object name, icon,
 * caption, text and choice of owner. RunBox blocks in a nested event loop until the box is closed,
 * then hands activation and focus back. The box texts are built in functions of their own, so they
 * can be had without showing anything.
 */
#include "vcl/Boxes.h"

#include "vcl/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace vcl {
namespace {

constexpr int kCaptionLimit = 63;
constexpr int kTextLimit = 1023;

// A box that stands in the centre of the screen of the window it is shown for.
class TCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class settles the box's size here, so the centring has to come after it.
        QMessageBox::showEvent(event);
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            // move takes the corner of the frame, not of the client area, which is why the frame
            // rectangle is the one centred.
            move(frame.topLeft());
        }
    }
};

// Shows a box modal to the whole tool; afterwards the window that was active gets the
// keyboard back at the control that had it.
void RunBox(const char* name, QMessageBox::Icon icon, const QString& caption, const QString& text,
            bool owned)
{
    // Both are read before the box opens, because the box then becomes the active window. The
    // guarded pointers turn null if a widget is destroyed while the box runs.
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();

    TCentredBox box(icon, caption, text, QMessageBox::NoButton, owned ? active.data() : nullptr);
    box.setObjectName(QString::fromLatin1(name));
    // A message with '<' or '&' in it is shown as written, not read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();

    if (active) {
        active->activateWindow();
        // The focus goes back only to a control that still belongs to the window just activated.
        if (focus && focus->window() == active)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

QString Title()
{
    const TApplication* application = TApplication::Instance();
    return application ? application->Title() : QString();
}

} // namespace

void ShowMessage(const QString& text)
{
    RunBox(kMessageBoxName, QMessageBox::NoIcon, Title(), text, true);
}

QString ErrorBoxText(const QString& message)
{
    // The codes are compared: "Disk full" ends in 'l' (0x6C), above '.' (0x2E), and gets the
    // point; "Stop!" ends in '!' (0x21) and stays as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(const QString& message)
{
    RunBox(kErrorBoxName, QMessageBox::Critical, Title(), ErrorBoxText(message), true);
}

QString StartupFailureCaption()
{
    return QStringLiteral("Application Error").left(kCaptionLimit);
}

QString StartupFailureText(const QString& className, const QString& module, quint32 position,
                           const QString& message)
{
    // Unlike in ErrorBoxText, whatever the last character is, a point follows unless it is one
    // already; an empty message gets none.
    const QString stop = !message.isEmpty() && !message.endsWith(u'.') ? QStringLiteral(".") : QString();
    // One arg call fills all five places in a single pass, so a "%1" inside a message is not taken
    // for a placeholder. The position is padded to eight upper-case hex digits: 0x4a2f gives
    // 00004A2F.
    const QString text = QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
                             .arg(className, module, QStringLiteral("%1").arg(position, 8, 16, QChar(u'0')).toUpper(),
                                  message, stop);
    // The cut falls on the finished text, so an overlong message loses its tail and its closing
    // point, not the details in front.
    return text.left(kTextLimit);
}

void ShowStartupFailureBox(const QString& className, const QString& module, quint32 position,
                           const QString& message)
{
    // Without an owner the box is centred on the primary screen.
    RunBox(kStartupFailureBoxName, QMessageBox::Critical, StartupFailureCaption(),
           StartupFailureText(className, module, position, message), false);
}

} // namespace vcl
