// testsupport/tvl_grid_typing.h: typing into a cell of a table view as the user does: the view
// opens the cell's editor (its delegate's, with the delegate's key filter), the text goes in key
// by key, and Return commits it through the delegate.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tvl::testing {

/// Types `text` into the cell (`row`, `col`) of the view's model (rows from 0), replacing what it
/// holds, and commits it with Return. Fails the test when the view opens no text editor there.
inline void typeIntoCell(QAbstractItemView& view, int row, int col, const QString& text)
{
    const QModelIndex at = view.model()->index(row, col);
    ASSERT_TRUE(at.isValid()) << "no cell " << row << "," << col;
    view.setCurrentIndex(at);
    view.edit(at);
    QWidget* editor = view.indexWidget(at);
    ASSERT_NE(editor, nullptr) << "the view opens no editor on cell " << row << "," << col;
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor)) line = box->lineEdit();
    ASSERT_NE(line, nullptr) << "the cell's editor takes no text";
    line->selectAll();
    // Key by key, as a keyboard sends them (Cyrillic letters included).
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(line, &release);
    }
    QTest::keyClick(line, Qt::Key_Return);
    // The editor commits its text and closes through queued calls.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tvl::testing
