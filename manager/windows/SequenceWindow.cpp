#include "windows/SequenceWindow.h"

#include "qtcore/SequenceFile.h"
#include "core/LogEntries.h"
#include "qtcore/QStringCodePage.h"
#include "qtcore/QStringCodePageExact.h"
#include "windows/Ask.h"
#include "windows/ConsoleErrorBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orvalis::manager {

namespace {

using sequence::Sequence;
using sequence::Step;
using sequence::StepKind;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    return b;
}

// Returns the widget in its own type, so that it can be made, named and assigned in one
// expression. The accessible name is given here because these widgets carry no caption of their
// own.
template <typename W>
W* Named(W* w, const char* name, const QString& accessible) {
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(accessible);
    return w;
}

// A step's text in the list: a long one cut, with its length (a row of
// megabytes would hold the window up while it is laid out).
QString ShownStepText(const std::string& text) {
    constexpr std::size_t kShown = 200;
    if (text.size() <= kShown) return app::FromWindows1252(text);
    return app::FromWindows1252(std::string_view(text).substr(0, kShown)) +
           QStringLiteral("\u2026 (%1 bytes)").arg(text.size());
}

}  // namespace

QString StepText(const Step& step) {
    switch (step.kind) {
    case StepKind::Command: return ShownStepText(step.text);
    case StepKind::Pause: return QStringLiteral("Pausa de %1 ms").arg(step.milliseconds);
    case StepKind::Wait: break;
    }
    return QStringLiteral("Esperar \u201c%1\u201d (at\u00e9 %2 ms)")
        .arg(ShownStepText(step.text))
        .arg(step.milliseconds);
}

// The runner's callbacks capture this and use console_ and timer_, so the runner must not call
// them once those members are gone. The widgets exist only after Build(), which therefore comes
// before ShowList().
SequenceWindow::SequenceWindow(SequenceStore& store, Console console, QWidget* parent)
    : QWidget(parent, Qt::Window),
      store_(store),
      console_(std::move(console)),
      runner_({[this](const std::string& line) { console_.send(line); },
               [this](std::int64_t ms) { timer_.start(static_cast<int>(ms)); }, [this] { timer_.stop(); },
               [this](sequence::Outcome outcome, std::size_t step) { Finished(outcome, step); }}) {
    setObjectName(QStringLiteral("frmSEQUENCIAS"));
    setWindowTitle(QStringLiteral("Sequ\u00eancias"));
    // One start gives one TimeUp(); the runner starts the timer again for its next delay.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // TimeUp() can take the run on to another step, so the step number in the status text is
    // written again.
    connect(&timer_, &QTimer::timeout, this, [this] {
        runner_.TimeUp();
        ShowState();
    });
    Build();
    ShowList(store_.List().empty() ? -1 : 0, -1);
    // Beside the console, on its right, where the screen has room.
    if (parent) {
        const QRect console = parent->frameGeometry();
        QPoint place(console.right() + 1, console.top());
        if (const QScreen* screen = parent->screen()) {
            // With the console's right edge at 999 the window would start at 1000. If it is 400
            // wide and the screen ends at 1279, then 1400 is too far, so it goes to the console's
            // left instead, but never beyond the screen's left edge.
            const QRect free = screen->availableGeometry();
            if (place.x() + sizeHint().width() > free.right())
                place.setX(std::max(free.left(), console.left() - sizeHint().width()));
        }
        move(place);
    }
}

void SequenceWindow::Build() {
    auto* sequences = new QGroupBox(QStringLiteral("Sequ\u00eancias"), this);
    lstSEQUENCIAS = Named(new QListWidget(sequences), "lstSEQUENCIAS", QStringLiteral("Sequ\u00eancias"));
    // Rows of one line each: a list of thousands is laid out without measuring every row.
    lstSEQUENCIAS->setUniformItemSizes(true);
    edtNOME = Named(new QLineEdit(sequences), "edtNOME", QStringLiteral("Nome"));
    btnNOVA = Button(sequences, "btnNOVA", QStringLiteral("Nova"));
    btnRENOMEAR = Button(sequences, "btnRENOMEAR", QStringLiteral("Renomear"));
    btnDUPLICAR = Button(sequences, "btnDUPLICAR", QStringLiteral("Duplicar"));
    btnEXCLUIR = Button(sequences, "btnEXCLUIR", QStringLiteral("Excluir"));
    btnIMPORTAR = Button(sequences, "btnIMPORTAR", QStringLiteral("Importar\u2026"));
    btnEXPORTAR = Button(sequences, "btnEXPORTAR", QStringLiteral("Exportar\u2026"));
    auto* left = new QGridLayout(sequences);
    left->addWidget(lstSEQUENCIAS, 0, 0, 1, 2);
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Nome:"), edtNOME);
    left->addLayout(nameRow, 1, 0, 1, 2);
    left->addWidget(btnNOVA, 2, 0);
    left->addWidget(btnRENOMEAR, 2, 1);
    left->addWidget(btnDUPLICAR, 3, 0);
    left->addWidget(btnEXCLUIR, 3, 1);
    left->addWidget(btnIMPORTAR, 4, 0);
    left->addWidget(btnEXPORTAR, 4, 1);

    auto* steps = new QGroupBox(QStringLiteral("Passos"), this);
    lstPASSOS = Named(new QListWidget(steps), "lstPASSOS", QStringLiteral("Passos"));
    cbbTIPO = Named(new QComboBox(steps), "cbbTIPO", QStringLiteral("Tipo"));
    cbbTIPO->addItems({QStringLiteral("Comando"), QStringLiteral("Pausa"), QStringLiteral("Esperar resposta")});
    cbbTIPO->setItemData(static_cast<int>(StepKind::Wait),
                         QStringLiteral("Espera uma linha recebida que contenha o texto, at\u00e9 o tempo dado. Vale a "
                                        "resposta \u00e0 \u00faltima linha enviada, mesmo a que chegou durante uma "
                                        "pausa antes da espera, e o que chegar depois."),
                         Qt::ToolTipRole);
    edtTEXTO = Named(new QLineEdit(steps), "edtTEXTO", QStringLiteral("Texto"));
    seMS = Named(new QSpinBox(steps), "seMS", QStringLiteral("Milissegundos"));
    seMS->setRange(0, 86'400'000);
    seMS->setSuffix(QStringLiteral(" ms"));
    seMS->setValue(1000);
    btnADICIONAR = Button(steps, "btnADICIONAR", QStringLiteral("Adicionar"));
    btnALTERAR = Button(steps, "btnALTERAR", QStringLiteral("Alterar"));
    btnSUBIR = Button(steps, "btnSUBIR", QStringLiteral("Subir"));
    btnDESCER = Button(steps, "btnDESCER", QStringLiteral("Descer"));
    btnEXCLUIRPASSO = Button(steps, "btnEXCLUIRPASSO", QStringLiteral("Excluir passo"));
    auto* right = new QGridLayout(steps);
    right->addWidget(lstPASSOS, 0, 0, 1, 3);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo:"), cbbTIPO);
    form->addRow(QStringLiteral("Texto:"), edtTEXTO);
    form->addRow(QStringLiteral("Tempo:"), seMS);
    right->addLayout(form, 1, 0, 1, 3);
    right->addWidget(btnADICIONAR, 2, 0);
    right->addWidget(btnALTERAR, 2, 1);
    right->addWidget(btnEXCLUIRPASSO, 2, 2);
    right->addWidget(btnSUBIR, 3, 0);
    right->addWidget(btnDESCER, 3, 1);

    btnEXECUTAR = Button(this, "btnEXECUTAR", QStringLiteral("Executar"));
    btnPARAR = Button(this, "btnPARAR", QStringLiteral("Parar"));
    btnGRAVAR = Button(this, "btnGRAVAR", QStringLiteral("Gravar sequ\u00eancia"));
    btnGRAVAR->setCheckable(true);
    btnFECHAR = Button(this, "btnFECHAR", QStringLiteral("Fechar"));
    lblESTADO = Named(new QLabel(this), "lblESTADO", QStringLiteral("Estado"));
    lblESTADO->setTextFormat(Qt::PlainText);

    auto* panes = new QHBoxLayout;
    panes->addWidget(sequences);
    panes->addWidget(steps, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnEXECUTAR, btnPARAR, btnGRAVAR}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnFECHAR);
    auto* all = new QVBoxLayout(this);
    all->addLayout(panes);
    all->addWidget(lblESTADO);
    all->addLayout(buttons);

    const std::pair<QPushButton*, void (SequenceWindow::*)()> handlers[] = {
        {btnNOVA, &SequenceWindow::btnNOVAClick},
        {btnRENOMEAR, &SequenceWindow::btnRENOMEARClick},
        {btnDUPLICAR, &SequenceWindow::btnDUPLICARClick},
        {btnEXCLUIR, &SequenceWindow::btnEXCLUIRClick},
        {btnIMPORTAR, &SequenceWindow::btnIMPORTARClick},
        {btnEXPORTAR, &SequenceWindow::btnEXPORTARClick},
        {btnADICIONAR, &SequenceWindow::btnADICIONARClick},
        {btnALTERAR, &SequenceWindow::btnALTERARClick},
        {btnSUBIR, &SequenceWindow::btnSUBIRClick},
        {btnDESCER, &SequenceWindow::btnDESCERClick},
        {btnEXCLUIRPASSO, &SequenceWindow::btnEXCLUIRPASSOClick},
        {btnEXECUTAR, &SequenceWindow::btnEXECUTARClick},
        {btnPARAR, &SequenceWindow::btnPARARClick},
        {btnGRAVAR, &SequenceWindow::btnGRAVARClick},
        {btnFECHAR, &SequenceWindow::btnFECHARClick},
    };
    for (const auto& [button, handler] : handlers) connect(button, &QPushButton::clicked, this, handler);
    connect(lstSEQUENCIAS, &QListWidget::currentRowChanged, this, [this](int row) {
        edtNOME->setText(row >= 0 ? lstSEQUENCIAS->item(row)->text() : QString());
        ShowSteps(-1);
    });
    connect(lstPASSOS, &QListWidget::currentRowChanged, this, [this](int row) {
        const int s = Selected();
        if (s < 0 || row < 0) return;
        const Step& step = store_.List()[static_cast<std::size_t>(s)].steps[static_cast<std::size_t>(row)];
        cbbTIPO->setCurrentIndex(static_cast<int>(step.kind));
        edtTEXTO->setText(app::FromWindows1252(step.text));
        if (step.kind != StepKind::Command) seMS->setValue(static_cast<int>(step.milliseconds));
    });
}

// Gives an index that is valid in the store's list, or -1; callers index the list with it after
// testing the sign only.
int SequenceWindow::Selected() const {
    const int row = lstSEQUENCIAS->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < store_.List().size() ? row : -1;
}

// A result of 0 or more also means that a sequence is selected, which is why the step handlers
// test this index alone.
int SequenceWindow::SelectedStep() const {
    const int s = Selected();
    const int row = lstPASSOS->currentRow();
    if (s < 0 || row < 0) return -1;
    return static_cast<std::size_t>(row) < store_.List()[static_cast<std::size_t>(s)].steps.size() ? row : -1;
}

void SequenceWindow::Store(std::optional<sequence::Edited> edited) {
    if (!edited) return;
    try {
        store_.Set(std::move(edited->list));
    } catch (const std::exception& failure) {
        ShowErrorBox(this, failure.what());
    }
    ShowList(edited->row, edited->step);
}

void SequenceWindow::ShowList(int row, int step) {
    const QSignalBlocker quiet(lstSEQUENCIAS);
    lstSEQUENCIAS->clear();
    for (const Sequence& s : store_.List()) lstSEQUENCIAS->addItem(QString::fromStdString(s.name));
    lstSEQUENCIAS->setCurrentRow(row);
    edtNOME->setText(Selected() >= 0 ? lstSEQUENCIAS->item(row)->text() : QString());
    ShowSteps(step);
}

void SequenceWindow::ShowSteps(int step) {
    {
        // The blocker covers only the refill. It ends before setCurrentRow() below, whose signal
        // must get through to load the step into the edit fields.
        const QSignalBlocker quiet(lstPASSOS);
        lstPASSOS->clear();
        if (const int s = Selected(); s >= 0)
            for (const Step& st : store_.List()[static_cast<std::size_t>(s)].steps) lstPASSOS->addItem(StepText(st));
    }
    lstPASSOS->setCurrentRow(step);
    ShowState();
}

void SequenceWindow::ShowState() {
    const bool running = runner_.Running();
    btnEXECUTAR->setEnabled(!running && !Recording() && Selected() >= 0);
    btnPARAR->setEnabled(running);
    btnGRAVAR->setEnabled(!running);
    const QSignalBlocker quiet(btnGRAVAR);
    btnGRAVAR->setChecked(Recording());
    if (running)
        lblESTADO->setText(QStringLiteral("Executando \u201c%1\u201d: passo %2 de %3")
                               .arg(QString::fromStdString(runner_.Current().name))
                               .arg(runner_.StepIndex() + 1)
                               .arg(runner_.Current().steps.size()));
    else if (Recording())
        lblESTADO->setText(QStringLiteral("Gravando: %1 linhas").arg((recorder_->Steps().size() + 1) / 2));
    else
        lblESTADO->clear();
}

std::optional<Step> SequenceWindow::EditedStep() const {
    std::string text;
    try {
        if (cbbTIPO->currentIndex() != 1) text = app::ToWindows1252Exactly(edtTEXTO->text(), "Texto");
    } catch (const app::NotInWindows1252& refused) {
        ShowErrorBox(window(), refused.what());
        return std::nullopt;
    }
    switch (cbbTIPO->currentIndex()) {
    case 0: return Step::Command(text);
    case 1: return Step::Pause(seMS->value());
    default: return Step::Wait(text, seMS->value());
    }
}

// ---- the list of sequences ----

// A name is the operator's own text, kept as typed (UTF-8): it never goes
// on the wire.
std::string SequenceWindow::TypedName() const { return edtNOME->text().trimmed().toStdString(); }

void SequenceWindow::btnNOVAClick() {
    const auto& list = store_.List();
    const int row = static_cast<int>(list.size());
    // One sequence more, and one row: the rest of the list stays as it is.
    try {
        store_.Insert(list.size(), sequence::NewSequence(list, Selected(), TypedName()));
    } catch (const std::exception& failure) {
        ShowErrorBox(this, failure.what());
    }
    if (store_.List().size() > static_cast<std::size_t>(lstSEQUENCIAS->count())) {
        const QSignalBlocker quiet(lstSEQUENCIAS);
        lstSEQUENCIAS->addItem(QString::fromStdString(store_.List().back().name));
    }
    lstSEQUENCIAS->setCurrentRow(std::min(row, lstSEQUENCIAS->count() - 1));
}

void SequenceWindow::btnRENOMEARClick() { Store(sequence::RenameSequence(store_.List(), Selected(), TypedName())); }

void SequenceWindow::btnDUPLICARClick() { Store(sequence::DuplicateSequence(store_.List(), Selected())); }

void SequenceWindow::btnEXCLUIRClick() { Store(sequence::RemoveSequence(store_.List(), Selected())); }

void SequenceWindow::btnIMPORTARClick() {
    const QString path = Ask(this, Question::ImportSequences, QStringLiteral("Importar sequ\u00eancias"));
    if (path.isEmpty()) return;
    try {
        Store(sequence::ImportSequences(store_.List(), Selected(), app::ReadSequenceFile(path)));
    } catch (const app::SequenceFileError& failure) {
        ShowErrorBox(this, failure.what());
    }
}

void SequenceWindow::btnEXPORTARClick() {
    const QString path = Ask(this, Question::ExportSequences, QStringLiteral("Exportar sequ\u00eancias"),
                             QStringLiteral("sequencias.json"));
    if (path.isEmpty()) return;
    try {
        // Writes the whole list, whatever is selected.
        app::WriteSequenceFile(path, store_.List());
    } catch (const app::SequenceFileError& failure) {
        ShowErrorBox(this, failure.what());
    }
}

// ---- the steps of the selected sequence ----

void SequenceWindow::btnADICIONARClick() {
    if (const auto edited = EditedStep()) Store(sequence::AddStep(store_.List(), Selected(), SelectedStep(), *edited));
}

void SequenceWindow::btnALTERARClick() {
    if (const auto edited = EditedStep())
        Store(sequence::ChangeStep(store_.List(), Selected(), SelectedStep(), *edited));
}

void SequenceWindow::btnSUBIRClick() { Store(sequence::MoveStepUp(store_.List(), Selected(), SelectedStep())); }

void SequenceWindow::btnDESCERClick() { Store(sequence::MoveStepDown(store_.List(), Selected(), SelectedStep())); }

void SequenceWindow::btnEXCLUIRPASSOClick() { Store(sequence::RemoveStep(store_.List(), Selected(), SelectedStep())); }

// ---- running and recording ----

void SequenceWindow::btnEXECUTARClick() {
    const int s = Selected();
    if (s < 0 || runner_.Running() || Recording()) return;
    if (!console_.connected()) {
        console_.log(logentry::NotConnected());  // as "Enviar" says it
        return;
    }
    const Sequence& chosen = store_.List()[static_cast<std::size_t>(s)];
    console_.log(logentry::Info(sequence::StartedText(app::ToWindows1252Shown(QString::fromStdString(chosen.name)))));
    runner_.Start(chosen);
    ShowState();
}

// There is no ShowState() here: the refresh comes with Finished(), when the runner reports the
// end.
void SequenceWindow::btnPARARClick() { runner_.Stop(); }

void SequenceWindow::Finished(sequence::Outcome outcome, std::size_t step) {
    Sequence shown{app::ToWindows1252Shown(QString::fromStdString(runner_.Current().name)), {}};
    if (outcome == sequence::Outcome::TimedOut) shown.steps = runner_.Current().steps;
    console_.log(logentry::Info(sequence::EndedText(shown, outcome, step)));
    ShowState();
}

void SequenceWindow::btnGRAVARClick() {
    // The same button starts and ends a recording. During a run it does neither, and ShowState()
    // then unchecks it again.
    if (Recording())
        EndRecording();
    else if (!runner_.Running())
        recorder_.emplace();
    ShowState();
}

void SequenceWindow::EndRecording() {
    if (!recorder_) return;
    std::vector<Step> steps = recorder_->Steps();
    recorder_.reset();
    Store(sequence::AddRecording(store_.List(), std::move(steps)));
}

void SequenceWindow::btnFECHARClick() { close(); }

void SequenceWindow::closeEvent(QCloseEvent* event) {
    // Closing ends a run and keeps a recording as a sequence, just as the buttons would.
    // ShowState() is called explicitly because EndRecording() returns early when there is nothing
    // to store.
    runner_.Stop();
    EndRecording();
    ShowState();
    QWidget::closeEvent(event);
}

// ---- the console's events ----

void SequenceWindow::Sent(const std::string& typed) {
    // Lines sent outside a recording are ignored. The time of sending goes along with the line, in
    // milliseconds since the epoch.
    if (!recorder_) return;
    recorder_->Sent(typed, QDateTime::currentMSecsSinceEpoch());
    ShowState();
}

void SequenceWindow::Received(std::string_view bytes) {
    // Passed on whether or not a sequence runs; the bytes can complete a wait and move the run on,
    // so the status is shown anew.
    runner_.Received(bytes);
    ShowState();
}

void SequenceWindow::ConnectionLost() { runner_.ConnectionLost(); }

}  // namespace orvalis::manager
