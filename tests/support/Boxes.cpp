/*
 * Finds modal widgets by polling on a timer, because the code under test is usually blocked inside
 * the box it shows. The box's own event loop still delivers the ticks, so Poll can record the box
 * and then hand it to the answer, which closes it and lets the blocked code go on.
 */
#include "support/Boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace testbox {

Watcher::Watcher(Answer answer)
    : answer_(answer ? std::move(answer) : Answer(&Watcher::Dismiss))
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

Watcher::~Watcher()
{
    timer_.stop();
}

void Watcher::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == current_ || !modal->isVisible())
        return;
    // Remembered before answering, so later ticks skip a box that stays open. The QPointer turns
    // null when the widget is destroyed, so a new box at the same address still counts.
    current_ = modal;

    SeenBox seen;
    seen.objectName = modal->objectName();
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.caption = modal->windowTitle();
    seen.modality = modal->windowModality();
    seen.parent = modal->parentWidget();
    seen.geometry = modal->frameGeometry();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(button->text());
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        if (box->escapeButton())
            seen.escapeButton = box->escapeButton()->text();
    }
    seen_.push_back(seen);
    answer_(modal);
}

bool Watcher::WaitForBoxes(std::size_t count, int timeoutMs)
{
    // Counts from the watcher's construction, so boxes seen before this call are included.
    return QTest::qWaitFor([&] { return seen_.size() >= count; }, timeoutMs);
}

void Watcher::Dismiss(QWidget* modal)
{
    // A message box without an escape button falls through to reject(), being a QDialog too.
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->escapeButton())
        box->escapeButton()->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

void Watcher::PressEscape(QWidget* modal)
{
    QTest::keyClick(modal, Qt::Key_Escape);
}

void Watcher::PressEnter(QWidget* modal)
{
    QTest::keyClick(modal, Qt::Key_Return);
}

void Watcher::CloseWindow(QWidget* modal)
{
    modal->close();
}

} // namespace testbox
