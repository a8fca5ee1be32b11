/*
 * Builds the find box and hands each search to the grid it was made for. The constructor lays out
 * the widgets and wires the buttons; a press of Find Next reads the text, the column choice and
 * the letter-case box afresh, passes them to the grid and turns the answer into the status line.
 * The box keeps no search position of its own.
 */
#include "vcl/grid/SearchDialog.h"

#include "vcl/grid/DBGridEh.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SearchDialog::SearchDialog(TDBGridEh* grid)
    : QDialog(grid), grid_(grid)
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("Find"));

    text_ = new QLineEdit(this);
    auto* textLabel = new QLabel(QStringLiteral("&Text to find:"), this);
    textLabel->setBuddy(text_);

    auto* lookIn = new QGroupBox(QStringLiteral("Look in"), this);
    currentColumn_ = new QRadioButton(QStringLiteral("C&urrent column"), lookIn);
    allColumns_ = new QRadioButton(QStringLiteral("&All columns"), lookIn);
    // Radio buttons under one parent exclude each other, so checking this one is enough, and
    // FindNext needs to ask only allColumns_.
    currentColumn_->setChecked(true);
    auto* lookInLayout = new QVBoxLayout(lookIn);
    lookInLayout->addWidget(currentColumn_);
    lookInLayout->addWidget(allColumns_);

    matchCase_ = new QCheckBox(QStringLiteral("&Match case"), this);
    status_ = new QLabel(this);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    findNext_ = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    findNext_->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(findNext_, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(textLabel, 0, 0);
    layout->addWidget(text_, 0, 1);
    layout->addWidget(lookIn, 1, 0, 1, 2);
    layout->addWidget(matchCase_, 2, 0, 1, 2);
    layout->addWidget(status_, 3, 0, 1, 2);
    layout->addWidget(buttons, 0, 2, 4, 1);
}

bool SearchDialog::FindNext()
{
    const QString text = text_->text();
    // An empty text is not handed to the grid, and the status line keeps what it last said.
    if (text.isEmpty())
        return false;
    const bool found = grid_->FindNext(text, allColumns_->isChecked(),
                                       matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    status_->setText(found ? QString() : QStringLiteral("Search text not found."));
    return found;
}
