#pragma once

#include "fMain/fMain.h"
#include "support/Boxes.h"

#include <QByteArray>
#include <QFileDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TSpeedButton;

// Drives the tool's window as a user does: shown and active, buttons clicked with the
// mouse, file dialogs answered, boxes recorded.
namespace windowtest {

// Waits until the file dialog has read its folder, as a user would before typing.
void WaitUntilListed(QFileDialog* dialog);
// Types a name into the file dialog and confirms it with Enter.
void ConfirmFile(QWidget* modal, const QString& name);

// The window built from its design, shown and activated (its first activation has run).
class ShownWindow {
public:
    explicit ShownWindow(const TForm1Design& design = {});
    ~ShownWindow();

    TForm1& operator*() const noexcept { return *form_; }
    TForm1* operator->() const noexcept { return form_.get(); }
    TForm1* get() const noexcept { return form_.get(); }
    // Destroys the window, as the end of the program does.
    void Close();

private:
    std::unique_ptr<TForm1> form_;
};

// Clicks a "Выбрать путь" button; its file dialog is confirmed with the name, or
// cancelled when there is none. Returns every box seen, the file dialog first.
std::vector<testbox::SeenBox> ChooseFile(TSpeedButton* button, const std::optional<QString>& name = std::nullopt);

// Clicks a button and returns the boxes seen while its handler ran (each dismissed).
std::vector<testbox::SeenBox> Click(TSpeedButton* button);

// The texts of the boxes of one kind ("ErrorBox", "MessageBox").
QStringList Texts(const std::vector<testbox::SeenBox>& boxes, const char* objectName);

// The rows of a select through a separate attachment of this process; a null value
// is nullopt, every other value its text.
using Row = std::vector<std::optional<QByteArray>>;
std::vector<Row> Rows(const QString& database, const QByteArray& select);

} // namespace windowtest
