// reports/notes_img_rtf_form.cpp: the project-notes window: notes text and one picture.
#include "reports/notes_img_rtf_form.h"

#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tvl_docio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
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
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
namespace tvl::reports {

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
    auto add = [&](QToolBar* bar, const QString& hint, QStyle::StandardPixmap icon, std::function<void()> f) {
        QAction* a = bar->addAction(style()->standardIcon(icon), hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, f);
    };
    add(tools, QStringLiteral("Очистить картинку"), QStyle::SP_TrashIcon, [this] { actClearIMGExecute(); });
    add(tools, QStringLiteral("Загрузить картинку из файла"), QStyle::SP_DialogOpenButton, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(
            this, QString(), QString(), QStringLiteral("Картинки (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (files.size() == 1 && m_notes.LoadPictureFile(files.first())) refresh();
    });
    add(tools, QStringLiteral("Вставить картинку из буфера обмена"), QStyle::SP_ArrowDown,
        [this] { actCopyFromClipExecute(); });
    add(tools, QStringLiteral("Сохранить картинку в файл"), QStyle::SP_DialogSaveButton, [this] {
        if (!QFileInfo::exists(m_notes.lastSavedImg())) {
            m_ui.message(QStringLiteral("Картинка пуста"));
            return;
        }
        const QString f =
            QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("PNG (*.png);;JPEG (*.jpg)"));
        if (!f.isEmpty()) m_notes.picture().save(f);
    });
    add(tools, QStringLiteral("Скопировать картинку в буфер"), QStyle::SP_ArrowUp, [this] { actCopyToClipExecute(); });
    uh->addWidget(tools);
    auto* right = new QVBoxLayout;
    auto* saveAll = new QPushButton(QStringLiteral("Сохранить"), upper);
    saveAll->setToolTip(QStringLiteral("Сохранить картинку и заметки в файле проекта"));
    connect(saveAll, &QPushButton::clicked, this, [this] { actSaveAllToINIExecute(); });
    cbNoneHide = new QCheckBox(upper);
    cbNoneHide->setToolTip(QStringLiteral("Зафиксировать видимость окна"));
    right->addWidget(saveAll);
    right->addWidget(cbNoneHide);
    right->addStretch();
    uh->addLayout(right);

    auto* lower = new QWidget(this);
    auto* lv = new QVBoxLayout(lower);
    auto* textTools = new QToolBar(lower);
    add(textTools, QStringLiteral("Загрузить из RTF-файла"), QStyle::SP_FileIcon, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("RTF (*.rtf *.RTF)"));
        if (f.isEmpty()) return;
        QTextDocument doc;
        if (!LoadRtfFileIntoDocument(f, doc)) {
            m_ui.message(QStringLiteral("Ошибка загрузка содержимого файла: ") + f);
            return;
        }
        rmNotes_->setPlainText(doc.toPlainText());
    });
    add(textTools, QStringLiteral("Вставить текст из буфера обмена"), QStyle::SP_DialogYesButton,
        [this] { actPasteRTFExecute(); });
    lv->addWidget(textTools);
    rmNotes_ = new QTextEdit(lower);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    rmNotes_->setFont(mono);
    rmNotes_->setLineWrapMode(QTextEdit::NoWrap);
    connect(rmNotes_, &QTextEdit::textChanged, this, [this] {
        if (!m_filling) m_notes.setNotesText(rmNotes_->toPlainText());
    });
    lv->addWidget(rmNotes_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(upper, 1);
    lay->addWidget(lower, 1);
    Timer_ShowPNG_ = new QTimer(this);
    Timer_ShowPNG_->setInterval(2000);
    connect(Timer_ShowPNG_, &QTimer::timeout, this, [this] {
        Timer_ShowPNG_->stop();
        close();
    });
    resize(700, 600);
}

void Tfrm_Notes_IMG_RTF::refresh()
{
    if (m_notes.picture().isNull())
        imgReflect_->clear();
    else
        imgReflect_->setPixmap(QPixmap::fromImage(m_notes.picture())
                                   .scaled(imgReflect_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_filling = true;
    if (rmNotes_->toPlainText() != m_notes.notesText()) rmNotes_->setPlainText(m_notes.notesText());
    m_filling = false;
}

void Tfrm_Notes_IMG_RTF::showBriefly(int msec)
{
    refresh();
    show();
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
    if (mime && mime->hasImage()) {
        m_ui.message(QStringLiteral("Буфер обмена не содержит текст."));
        return;
    }
    rmNotes_->paste();
}

void Tfrm_Notes_IMG_RTF::actSaveAllToINIExecute()
{
    if (!m_notes.Is_Notes_RTF_IMG_modify()) return;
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
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !cbNoneHide->isChecked() &&
        !Timer_ShowPNG_->isActive())
        close();
}

}  // namespace tvl::reports
