// reports/notes_img_rtf_form.cpp: the project-notes window: notes text and one picture.
#include "reports/notes_img_rtf_form.h"

#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tvl_docio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
namespace tvl::reports {

// Builds a stay-on-top dialog over a shared TNotesImgRtf state and keeps widgets and state in
// step. Picture commands change the state and then call refresh, which redraws the widgets from
// it. Text runs the other way: an edit in the text box goes through notesEdited to the state and
// to the memo linked by Set_RTF_Notes, while m_filling keeps refresh from being taken for an edit.
// The window closes itself on Escape, on losing activation, when its timer fires, or after a save
// command that found changes.
Tfrm_Notes_IMG_RTF::Tfrm_Notes_IMG_RTF(TNotesImgRtf& notes, ReportsUiPort& ui, QWidget* parent)
    : QDialog(parent, Qt::WindowStaysOnTopHint), m_notes(notes), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Панель заметок к проекту"));
    auto* upper = new QGroupBox(QStringLiteral("Место для картинки"), this);
    auto* uh = new QHBoxLayout(upper);
    imgReflect_ = new QLabel(upper);
    imgReflect_->setMinimumSize(200, 150);
    imgReflect_->setAlignment(Qt::AlignCenter);
    uh->addWidget(imgReflect_, 1);
    auto* tools = new QToolBar(upper);
    tools->setOrientation(Qt::Vertical);
    // Both toolbars get their buttons through this helper. The object name is the key that
    // action() searches for, so renaming one here breaks lookups by name.
    auto add = [&](QToolBar* bar, const char* name, const QString& hint, QStyle::StandardPixmap icon,
                   std::function<void()> f) {
        QAction* a = bar->addAction(style()->standardIcon(icon), hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, f);
    };
    add(tools, "actClearIMG", QStringLiteral("Очистить картинку"), QStyle::SP_TrashIcon,
        [this] { actClearIMGExecute(); });
    add(tools, "actLoadIMG", QStringLiteral("Загрузить картинку из файла"), QStyle::SP_DialogOpenButton,
        [this] { actLoadIMGExecute(); });
    add(tools, "actCopyFromClip", QStringLiteral("Вставить картинку из буфера обмена"), QStyle::SP_ArrowDown,
        [this] { actCopyFromClipExecute(); });
    add(tools, "actSaveIMG", QStringLiteral("Сохранить картинку в файл"), QStyle::SP_DialogSaveButton,
        [this] { actSaveIMGExecute(); });
    add(tools, "actCopyToClip", QStringLiteral("Скопировать картинку в буфер"), QStyle::SP_ArrowUp,
        [this] { actCopyToClipExecute(); });
    uh->addWidget(tools);
    auto* right = new QVBoxLayout;
    auto* saveAll = new QPushButton(QStringLiteral("Сохранить"), upper);
    saveAll->setObjectName(QStringLiteral("btnSaveAllToINI"));
    saveAll->setToolTip(QStringLiteral("Сохранить картинку и заметки в файле проекта"));
    // The button only triggers this action, so a click and a call through action() take the same
    // path. It sits on no toolbar, hence it is added to the dialog itself.
    auto* actSaveAllToINI = new QAction(QStringLiteral("Сохранить картинку и заметки в файле проекта"), this);
    actSaveAllToINI->setObjectName(QStringLiteral("actSaveAllToINI"));
    addAction(actSaveAllToINI);
    connect(actSaveAllToINI, &QAction::triggered, this, [this] { actSaveAllToINIExecute(); });
    connect(saveAll, &QPushButton::clicked, actSaveAllToINI, &QAction::trigger);
    cbNoneHide = new QCheckBox(upper);
    cbNoneHide->setToolTip(QStringLiteral("Зафиксировать видимость окна"));
    right->addWidget(saveAll);
    right->addWidget(cbNoneHide);
    right->addStretch();
    uh->addLayout(right);

    auto* lower = new QWidget(this);
    auto* lv = new QVBoxLayout(lower);
    auto* textTools = new QToolBar(lower);
    add(textTools, "actLoadRTF", QStringLiteral("Загрузить из RTF-файла"), QStyle::SP_FileIcon,
        [this] { actLoadRTFExecute(); });
    add(textTools, "actPasteRTF", QStringLiteral("Вставить текст из буфера обмена"), QStyle::SP_DialogYesButton,
        [this] { actPasteRTFExecute(); });
    lv->addWidget(textTools);
    rmNotes_ = new QTextEdit(lower);
    rmNotes_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    rmNotes_->setLineWrapMode(QTextEdit::NoWrap);
    // A rich text: pasted and loaded text keeps its formatting.
    rmNotes_->setAcceptRichText(true);
    // textChanged also fires when refresh fills the box; without the guard, merely showing the
    // notes would mark them as edited.
    connect(rmNotes_, &QTextEdit::textChanged, this, [this] {
        if (!m_filling) notesEdited();
    });
    lv->addWidget(rmNotes_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(upper, 1);
    lay->addWidget(lower, 1);
    Timer_ShowPNG_ = new QTimer(this);
    Timer_ShowPNG_->setInterval(2000);
    // The timer repeats by default, so it is stopped at the first tick. The 2000 ms interval is
    // only a preset, since showBriefly passes its own.
    connect(Timer_ShowPNG_, &QTimer::timeout, this, [this] {
        Timer_ShowPNG_->stop();
        close();
    });
    resize(700, 600);

    // The folder is asked for when the dialog opens, not when this is set up, so it follows
    // whichever project was read last.
    openPictureFiles = [this] {
        return QFileDialog::getOpenFileNames(this, QString(), m_notes.projectFolder(),
                                             QStringLiteral("Картинки (*.png *.jpg *.jpeg *.bmp *.gif)"));
    };
    savePictureFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), m_notes.projectFolder(),
                                            QStringLiteral("PNG (*.png);;JPEG (*.jpg)"));
    };
    openRtfFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), m_notes.projectFolder(),
                                            QStringLiteral("RTF (*.rtf *.RTF)"));
    };
}

QAction* Tfrm_Notes_IMG_RTF::action(const QString& name) const { return findChild<QAction*>(name); }

void Tfrm_Notes_IMG_RTF::Set_RTF_Notes(QTextEdit* notesMemo)
{
    // Held as a QPointer, which turns null when the memo is destroyed; notesEdited tests it before
    // writing back.
    _rmOutLink = notesMemo;
    m_notes.Set_RTF_Notes(notesMemo ? notesMemo->toPlainText() : QString());
    refresh();
}

void Tfrm_Notes_IMG_RTF::notesEdited()
{
    m_notes.setNotesText(rmNotes_->toPlainText());
    // The main window's memo follows at once, so a project save takes the notes as edited here.
    if (_rmOutLink && _rmOutLink->toPlainText() != rmNotes_->toPlainText()) {
        // A memo that accepts rich text receives HTML so that formatting survives; any other gets
        // the bare text.
        if (_rmOutLink->acceptRichText())
            _rmOutLink->setHtml(rmNotes_->toHtml());
        else
            _rmOutLink->setPlainText(rmNotes_->toPlainText());
    }
}

void Tfrm_Notes_IMG_RTF::actLoadIMGExecute()
{
    const QStringList files = openPictureFiles ? openPictureFiles() : QStringList();
    // A cancelled dialog yields an empty list and does nothing, and so does a selection of several
    // files, as the notes hold one picture.
    if (files.size() == 1 && m_notes.LoadPictureFile(files.first())) refresh();
}

void Tfrm_Notes_IMG_RTF::actSaveIMGExecute()
{
    // The working file only shows that a picture exists. What is written below is the image in
    // memory, so a freshly loaded picture 3000 pixels wide is saved at that width, not at 1800.
    if (!QFileInfo::exists(m_notes.lastSavedImg())) {
        m_ui.message(QStringLiteral("Картинка пуста"));
        return;
    }
    const QString f = savePictureFile ? savePictureFile() : QString();
    // The format follows the file's extension.
    if (!f.isEmpty() && !m_notes.picture().save(f)) m_ui.message(QStringLiteral("Ошибка записи файла: ") + f);
}

void Tfrm_Notes_IMG_RTF::actLoadRTFExecute()
{
    const QString f = openRtfFile ? openRtfFile() : QString();
    if (f.isEmpty()) return;
    // Loading goes into a separate document first, so a file that fails to load leaves the present
    // notes untouched.
    QTextDocument doc;
    if (!LoadRtfFileIntoDocument(f, doc)) {
        m_ui.message(QStringLiteral("Ошибка загрузка содержимого файла: ") + f);
        return;
    }
    // The text comes with its formatting.
    rmNotes_->clear();
    // m_filling is not set here, so the replaced text counts as an edit and reaches both the state
    // and the linked memo.
    QTextCursor(rmNotes_->document()).insertFragment(QTextDocumentFragment(&doc));
}

void Tfrm_Notes_IMG_RTF::refresh()
{
    if (m_notes.picture().isNull())
        imgReflect_->clear();
    else
        imgReflect_->setPixmap(QPixmap::fromImage(m_notes.picture())
                                   .scaled(imgReflect_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_filling = true;
    // Equal text is left in place because setPlainText would discard the formatting, the cursor
    // position and the undo history. The state holds plain text only, so formatting lives just in
    // the widgets.
    if (rmNotes_->toPlainText() != m_notes.notesText()) rmNotes_->setPlainText(m_notes.notesText());
    m_filling = false;
}

void Tfrm_Notes_IMG_RTF::showBriefly(int msec)
{
    refresh();
    show();
    // While the timer runs, changeEvent ignores a loss of activation, so the window stays up for
    // the whole period even if the user works elsewhere.
    Timer_ShowPNG_->start(msec);
}

void Tfrm_Notes_IMG_RTF::actClearIMGExecute()
{
    m_notes.ClearIMG();
    refresh();
}

void Tfrm_Notes_IMG_RTF::actCopyFromClipExecute()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The check comes before PastePicture, so a clipboard without an image leaves the current
    // picture as it is.
    if (!mime || !mime->hasImage()) {
        m_ui.message(QStringLiteral("Буфер обмена не содержит приемлемой графики."));
        return;
    }
    m_notes.PastePicture(qvariant_cast<QImage>(mime->imageData()));
    refresh();
}

void Tfrm_Notes_IMG_RTF::actCopyToClipExecute()
{
    if (!m_notes.picture().isNull()) QGuiApplication::clipboard()->setImage(m_notes.picture());
}

void Tfrm_Notes_IMG_RTF::actPasteRTFExecute()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // An image on the clipboard blocks the paste even when text accompanies it.
    if (mime && mime->hasImage()) {
        m_ui.message(QStringLiteral("Буфер обмена не содержит текст."));
        return;
    }
    rmNotes_->paste();
}

void Tfrm_Notes_IMG_RTF::actSaveAllToINIExecute()
{
    if (!m_notes.Is_Notes_RTF_IMG_modify()) return;
    // No file is written here: the edited text lands in returnedNotes and the encoded picture in
    // the state, ready for the caller to store. With nothing changed, the early return above
    // leaves the window open.
    m_notes.Return_RTF_Notes_and_IMG_X_string(&returnedNotes);
    close();
}

void Tfrm_Notes_IMG_RTF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tfrm_Notes_IMG_RTF::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Clicking into another window hides the notes unless the check box pins them. The visibility
    // test keeps a window that is already hidden from being closed again.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !cbNoneHide->isChecked() &&
        !Timer_ShowPNG_->isActive())
        close();
}

}  // namespace tvl::reports
