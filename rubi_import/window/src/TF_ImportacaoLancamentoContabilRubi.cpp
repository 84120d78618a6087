#include "rubi_import/window/TF_ImportacaoLancamentoContabilRubi.h"

#include "rubi_import/core/Escolhas.h"
#include "platform/base/Error.h"
#include "platform/toolkit/DBLookupComboBox.h"
#include "platform/toolkit/FileIcons.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/RememberedFolders.h"
#include "common/U_NUBRA.h"

#ifdef NUBRA_HAVE_RUBI_ENGINE
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"
#endif

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace nubra::rubi {

namespace {

const QString kTodos = QStringLiteral("Todos (*.*)");
// The open dialog's folder is remembered under this kind.
const QString kPastaArquivos = QStringLiteral("importacao-rubi");
// The status line as the window opens, and its hint while the file field
// has the focus between runs.
const QString kSemStatus = QStringLiteral("-");
const QString kDicaF3 = QStringLiteral("F3: selecionar o arquivo");

// The open dialog of the window. Payroll exports often have no extension,
// which Linux's reading of "*.*" (a name with a dot) would hide and the
// default extension would turn into another name: "Todos (*.*)" lists every
// file, and a name that exists as it is typed is taken as it is.
class OpenDialog final : public QFileDialog {
public:
    OpenDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption)
    {
        // Qt's own dialog (the options below need it), telling types by the
        // name alone: the ledger's files may be in the folder it lists.
        toolkit::prepareFileDialog(*this);
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
            if (filter != kTodos) return;
            if (auto* model = findChild<QFileSystemModel*>()) model->setNameFilters({QStringLiteral("*")});
        });
    }

    void accept() override
    {
        const QString suffix = defaultSuffix();
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const QString name = edit->text().trimmed();
            if (!name.isEmpty() && QFileInfo(directory().absoluteFilePath(name)).isFile()) setDefaultSuffix(QString());
        }
        QFileDialog::accept();
        if (isVisible()) setDefaultSuffix(suffix); // not accepted: the next name gets it again
    }
};

// The run's gauge. A file of no lines leaves a maximum of 0, which Qt would
// draw as its busy indicator, moving for ever: an empty gauge instead.
class Gauge final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        if (option.minimum >= option.maximum) {
            option.maximum = option.minimum + 1;
            option.progress = option.minimum;
        }
        painter.drawControl(QStyle::CE_ProgressBar, option);
    }
};

QLabel* navyBold(QLabel* label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    return label;
}

} // namespace

TF_ImportacaoLancamentoContabilRubi::TF_ImportacaoLancamentoContabilRubi(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ImportacaoLancamentoContabilRubi"));
    setWindowTitle(QStringLiteral("Importação de Lançamentos Contábeis RUBI"));
    Q_Empresa.setSql(sqlEmpresa());
    Q_Filial.setSql(sqlFilial());
    buildControls();
    // Wide enough for the whole caption in a desktop's title bar.
    resize(560, 290);
}

TF_ImportacaoLancamentoContabilRubi::~TF_ImportacaoLancamentoContabilRubi()
{
    // Hiding the window while it dies takes the focus away; the queries are gone by then.
    DBLookupComboBox1->onExit = nullptr;
    DBLookupComboBox1->onCloseUp = nullptr;
}

void TF_ImportacaoLancamentoContabilRubi::buildControls()
{
    b_processar = makeToolButton(QStringLiteral("&Processar"), QStringLiteral("Processar Importação"), ToolBar1);
    b_processar->setObjectName(QStringLiteral("b_processar"));
    addToolButton(b_processar);
    connect(b_processar, &QToolButton::clicked, this, toolkit::guard([this] { b_processarClick(); }));

    QWidget* area = clientArea();
    chkFilialTxt = new QCheckBox(QStringLiteral("Importar utilizando Filial do Arquivo TXT"), area);
    chkFilialTxt->setObjectName(QStringLiteral("chkFilialTxt"));
    chk_lancamento = new QCheckBox(QStringLiteral("Gerar lançamentos separados por Conta Contábil"), area);
    chk_lancamento->setObjectName(QStringLiteral("chk_lancamento"));
    chkFilialTxt->setToolTip(QStringLiteral("A filial de cada linha vem do arquivo (Alt+T)"));
    chk_lancamento->setToolTip(QStringLiteral("Um lançamento para cada linha do arquivo (Alt+C)"));
    const struct {
        QCheckBox* box;
        Qt::Key key;
    } teclas[] = {{chkFilialTxt, Qt::Key_T}, {chk_lancamento, Qt::Key_C}};
    for (const auto& t : teclas) {
        QCheckBox* c = t.box;
        c->setFocusPolicy(Qt::ClickFocus); // no tab stop
        connect(c, &QCheckBox::clicked, this, toolkit::guard([this] { chkFilialTxtClick(); }));
        // A key of its own instead of an underlined letter, the captions
        // staying as they are: the keyboard toggles it as a click would.
        auto* tecla = new QAction(this);
        tecla->setShortcut(QKeySequence(Qt::ALT | t.key));
        tecla->setShortcutContext(Qt::WindowShortcut);
        addAction(tecla);
        connect(tecla, &QAction::triggered, c, [c] {
            if (c->isEnabled()) c->click();
        });
    }

    DBLookupComboBox1 = new toolkit::DBLookupComboBox(area);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(&Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("EMPRESA"));
    DBLookupComboBox1->onCloseUp = [this] { DBLookupComboBox1CloseUp(); };
    DBLookupComboBox1->onExit = [this] { DBLookupComboBox1Exit(); };
    DBLookupComboBox2 = new toolkit::DBLookupComboBox(area);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setListSource(&Q_Filial, QStringLiteral("CODIGO_FILIAL"), QStringLiteral("RAZAO_SOCIAL"));

    EdArquivo = new QLineEdit(area);
    EdArquivo->setObjectName(QStringLiteral("EdArquivo"));
    EdArquivo->installEventFilter(this);
    EdArquivo->setToolTip(QStringLiteral("O arquivo a importar; F3 abre a seleção de arquivo"));
    b_arquivo = new QToolButton(area);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    // A Tab stop after the file field, for whoever does not know F3.
    b_arquivo->setFocusPolicy(Qt::StrongFocus);
    b_arquivo->setToolTip(QStringLiteral("Selecionar o arquivo (F3)"));
    b_arquivo->setAccessibleName(QStringLiteral("Selecionar o arquivo"));
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(b_arquivo, &QToolButton::clicked, this, toolkit::guard([this] { b_arquivoClick(); }));

    Gauge1 = new Gauge(area);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(14);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: palette(button); }"
                                         "QProgressBar::chunk { background: navy; }"));
    lbInformation = navyBold(new QLabel(kSemStatus, area));
    lbInformation->setObjectName(QStringLiteral("lbInformation"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    auto* lbEmpresa = new QLabel(QStringLiteral("&Empresa"), area);
    auto* lbFilial = new QLabel(QStringLiteral("&Filial"), area);
    auto* lbArquivo = new QLabel(QStringLiteral("&Arquivo"), area);
    lbEmpresa->setBuddy(DBLookupComboBox1);
    lbFilial->setBuddy(DBLookupComboBox2);
    lbArquivo->setBuddy(EdArquivo);
    grid->addWidget(lbEmpresa, 0, 0);
    grid->addWidget(DBLookupComboBox1, 0, 1, 1, 2);
    grid->addWidget(lbFilial, 1, 0);
    grid->addWidget(DBLookupComboBox2, 1, 1, 1, 2);
    grid->addWidget(lbArquivo, 2, 0);
    grid->addWidget(EdArquivo, 2, 1);
    grid->addWidget(b_arquivo, 2, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(10, 8, 10, 10);
    // As wide as their text: a click beside a check box is not a click on it.
    layout->addWidget(chkFilialTxt, 0, Qt::AlignLeft);
    layout->addWidget(chk_lancamento, 0, Qt::AlignLeft);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(Gauge1);
    layout->addWidget(lbInformation);

    setTabOrder(DBLookupComboBox1, DBLookupComboBox2);
    setTabOrder(DBLookupComboBox2, EdArquivo);
    setTabOrder(EdArquivo, b_arquivo);
}

void TF_ImportacaoLancamentoContabilRubi::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    toolkit::guarded([this] { FormShow(); });
}

bool TF_ImportacaoLancamentoContabilRubi::eventFilter(QObject* watched, QEvent* event)
{
    if (TF_Single_Form5::eventFilter(watched, event)) return true;
    // While the file field has the focus and no run speaks, the status
    // line names F3.
    if (watched == EdArquivo && event->type() == QEvent::FocusIn && !rodando_ && lbInformation->text() != kDicaF3) {
        statusOcioso_ = lbInformation->text();
        lbInformation->setText(kDicaF3);
    } else if (watched == EdArquivo && event->type() == QEvent::FocusOut && lbInformation->text() == kDicaF3) {
        lbInformation->setText(statusOcioso_);
    }
    // EdArquivoKeyDown: F3 acts as a click on b_arquivo.
    if (watched == EdArquivo && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        toolkit::guarded([this] { b_arquivoClick(); });
        return true;
    }
    return false;
}

void TF_ImportacaoLancamentoContabilRubi::FormShow()
{
    Q_Empresa.close();
    Q_Empresa.open();
    DBLookupComboBox1->reload();
    DBLookupComboBox1->setKeyValue(data::Value::integer(common::GetEmpresaAtual()));
}

void TF_ImportacaoLancamentoContabilRubi::DBLookupComboBox1CloseUp()
{
    Q_Filial.close();
    // Without a chosen company the branches of no company are listed.
    const data::Value empresa = DBLookupComboBox1->keyValue();
    Q_Filial.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa.isNull() ? -1 : empresa.toFloat());
    Q_Filial.paramByName(QStringLiteral("CODIGO_FILIAL")).setAsFloat(0);
    Q_Filial.open();
    DBLookupComboBox2->reload();
}

void TF_ImportacaoLancamentoContabilRubi::DBLookupComboBox1Exit()
{
    DBLookupComboBox1CloseUp();
    DBLookupComboBox2->setKeyValue(DBLookupComboBox1->keyValue());
}

void TF_ImportacaoLancamentoContabilRubi::chkFilialTxtClick() { DBLookupComboBox2->setEnabled(!chkFilialTxt->isChecked()); }

void TF_ImportacaoLancamentoContabilRubi::b_arquivoClick()
{
    OpenDialog OpenDialog1(this, QStringLiteral("Selecione o arquivo a ser importado"));
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setNameFilters({QStringLiteral("Arquivos Texto (*.txt)"), kTodos});
    OpenDialog1.setDefaultSuffix(QStringLiteral("txt"));
    // Where the typed file is, else where the last one was chosen.
    const QFileInfo digitado(QDir::fromNativeSeparators(EdArquivo->text().trimmed()));
    const QString pasta = !EdArquivo->text().trimmed().isEmpty() && digitado.absoluteDir().exists()
        ? digitado.absolutePath()
        : toolkit::rememberedFolder(kPastaArquivos);
    if (!pasta.isEmpty()) OpenDialog1.setDirectory(pasta);
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) return;
    const QString escolhido = QFileInfo(OpenDialog1.selectedFiles().constFirst()).absoluteFilePath();
    toolkit::rememberFolderOf(kPastaArquivos, escolhido);
    EdArquivo->setText(QDir::toNativeSeparators(escolhido));
}

void TF_ImportacaoLancamentoContabilRubi::b_processarClick()
{
    // The focused control's leave handler runs first (the company lookup
    // reloads the branches and selects the head office).
    if (QWidget* focused = focusWidget()) focused->clearFocus();
#ifdef NUBRA_HAVE_RUBI_ENGINE
    ImportRequest request;
    request.codigoEmpresa = DBLookupComboBox1->keyValue();
    const data::Value filial = DBLookupComboBox2->keyValue();
    request.codigoFilialEscolhida = filial.isNull() ? 0 : filial.toInteger();
    request.filialDoArquivo = chkFilialTxt->isChecked();
    request.lancamentoPorLinha = chk_lancamento->isChecked();
    request.arquivo = EdArquivo->text();
    ImportacaoLancamentoContabilRubi engine(*this);
    engine.setFilialQuery(&Q_Filial);
    // However the run ends, the branches are read again and the status
    // line no longer tells a step that is over.
    struct ReloadBranches {
        TF_ImportacaoLancamentoContabilRubi* w;
        ~ReloadBranches()
        {
            w->rodando_ = false;
            w->DBLookupComboBox2->reload();
            w->lbInformation->clear();
        }
    } reload{this};
    rodando_ = true;
    mensagem_ = engine.processar(request).mensagem;
#else
    throw nubra::Error(QStringLiteral("A importação não faz parte desta compilação."));
#endif
}

void TF_ImportacaoLancamentoContabilRubi::showMessage(const QString& text, MessageIcon icon)
{
    // A run's closing word: the step the status line told is over.
    lbInformation->clear();
    const toolkit::MessageIcon kind = icon == MessageIcon::Error ? toolkit::MessageIcon::Error
        : icon == MessageIcon::Warning                           ? toolkit::MessageIcon::Warning
                                                                 : toolkit::MessageIcon::Information;
    toolkit::messagePresenter().show(text, kind, this);
}

bool TF_ImportacaoLancamentoContabilRubi::confirm(const QString& text) { return toolkit::messagePresenter().confirm(text, this); }

void TF_ImportacaoLancamentoContabilRubi::setProgressMaximum(int maximum)
{
    Gauge1->setMinimum(0);
    Gauge1->setMaximum(maximum);
}

void TF_ImportacaoLancamentoContabilRubi::setProgress(int value) { Gauge1->setValue(value); }

void TF_ImportacaoLancamentoContabilRubi::setStatus(const QString& text)
{
    lbInformation->setText(text);
    lbInformation->repaint();
}

void TF_ImportacaoLancamentoContabilRubi::focusControl(ImportControl control)
{
    (control == ImportControl::Empresa ? static_cast<QWidget*>(DBLookupComboBox1) : EdArquivo)->setFocus();
}

void TF_ImportacaoLancamentoContabilRubi::selectFileText() { EdArquivo->selectAll(); }

void TF_ImportacaoLancamentoContabilRubi::previewReport(const InconsistencyList& rows)
{
    if (!previewer_) throw nubra::Error(QStringLiteral("Nenhuma visualização de relatório foi configurada."));
    previewer_(this, rows);
}

} // namespace nubra::rubi
