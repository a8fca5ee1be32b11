#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGridEh;

// The grid's own find box: a text, in the current column or in all columns, with or
// without letter case; each "Find Next" moves the grid to the next matching row.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(TDBGridEh* grid);

    QLineEdit* TextEdit() const noexcept { return text_; }
    QRadioButton* AllColumnsButton() const noexcept { return allColumns_; }
    QCheckBox* MatchCaseBox() const noexcept { return matchCase_; }
    QPushButton* FindNextButton() const noexcept { return findNext_; }
    QLabel* StatusLabel() const noexcept { return status_; }

    // True when a row was found and made current.
    bool FindNext();

private:
    TDBGridEh* grid_;
    QLineEdit* text_;
    QRadioButton* currentColumn_;
    QRadioButton* allColumns_;
    QCheckBox* matchCase_;
    QPushButton* findNext_;
    QLabel* status_;
};
