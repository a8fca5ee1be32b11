#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

// Watches for modal boxes and dialogs while it lives: every widget that becomes
// QApplication::activeModalWidget() is recorded as it is shown, then answered.
// Boxes are shown from inside the code under test, so a test arms a watcher, does
// the action, and reads what was seen once the action has returned.
namespace testbox {

struct SeenBox {
    QString objectName;   // "ErrorBox", "MessageBox", "StartupFailureBox", a dialog's name
    QString className;
    QString caption;
    QString text;         // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // a message box's button texts
    QString defaultButton;
    QString escapeButton;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    QRect geometry;       // the frame, as shown
};

class Watcher {
public:
    // Decides what to do with a modal widget once recorded; the default is Dismiss.
    using Answer = std::function<void(QWidget* modal)>;

    explicit Watcher(Answer answer = {});
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    const std::vector<SeenBox>& Seen() const noexcept { return seen_; }

    // Spins the event loop until count boxes were seen or the time is up.
    bool WaitForBoxes(std::size_t count, int timeoutMs = 20000);

    // Answers that close a box the ways a user can.
    static void Dismiss(QWidget* modal);      // a box's escape button; a dialog's Cancel
    static void PressEscape(QWidget* modal);  // the Esc key
    static void PressEnter(QWidget* modal);
    static void CloseWindow(QWidget* modal);

private:
    void Poll();

    Answer answer_;
    QTimer timer_;
    QPointer<QWidget> current_;
    std::vector<SeenBox> seen_;
};

} // namespace testbox
