#include "windows/SequenceWindow.h"

#include "app/SequenceFile.h"
#include "core/TrafficLog.h"
#include "app/Text1252.h"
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

template <typename W>
W* Named(W* w, const char* name, const QString& accessible) {
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(accessible);
    return w;
}

}  // namespace

QString StepText(const Step& step) {
    switch (step.kind) {
    case StepKind::Command: return app::FromWindows1252(step.text);
    case StepKind::Pause: return QStringLiteral("Pausa de %1 ms").arg(step.milliseconds);
    case StepKind::Wait: break;
    }
    return QStringLiteral("Esperar \u201c%1\u201d (at\u00e9 %2 ms)")
        .arg(app::FromWindows1252(step.text))
        .arg(step.milliseconds);
}

SequenceWindow::SequenceWindow(SequenceStore& store, Console console, QWidget* parent)
    : QWidget(parent, Qt::Window),
      store_(store),
      console_(std::move(console)),
      runner_({[this](const std::string& line) { console_.send(line); },
               [this](std::int64_t ms) { timer_.start(static_cast<int>(ms)); }, [this] { timer_.stop(); },
               [this](sequence::Outcome outcome, std::size_t step) { Finished(outcome, step); }}) {
    setObjectName(QStringLiteral("frmSEQUENCIAS"));
    setWindowTitle(QStringLiteral("Sequ\u00eancias"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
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
    cbTIPO = Named(new QComboBox(steps), "cbTIPO", QStringLiteral("Tipo"));
    cbTIPO->addItems({QStringLiteral("Comando"), QStringLiteral("Pausa"), QStringLiteral("Esperar resposta")});
    cbTIPO->setItemData(static_cast<int>(StepKind::Wait),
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
    form->addRow(QStringLiteral("Tipo:"), cbTIPO);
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
        cbTIPO->setCurrentIndex(static_cast<int>(step.kind));
        edtTEXTO->setText(app::FromWindows1252(step.text));
        if (step.kind != StepKind::Command) seMS->setValue(static_cast<int>(step.milliseconds));
    });
}

int SequenceWindow::Selected() const {
    const int row = lstSEQUENCIAS->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < store_.List().size() ? row : -1;
}

int SequenceWindow::SelectedStep() const {
    const int s = Selected();
    const int row = lstPASSOS->currentRow();
    if (s < 0 || row < 0) return -1;
    return static_cast<std::size_t>(row) < store_.List()[static_cast<std::size_t>(s)].steps.size() ? row : -1;
}

void SequenceWindow::Store(std::vector<Sequence> list, int row, int step) {
    try {
        store_.Set(std::move(list));
    } catch (const std::exception& failure) {
        ShowErrorBox(this, failure.what());
    }
    ShowList(row, step);
}

void SequenceWindow::ShowList(int row, int step) {
    const QSignalBlocker quiet(lstSEQUENCIAS);
    lstSEQUENCIAS->clear();
    for (const Sequence& s : store_.List()) lstSEQUENCIAS->addItem(app::FromWindows1252(s.name));
    lstSEQUENCIAS->setCurrentRow(row);
    edtNOME->setText(Selected() >= 0 ? lstSEQUENCIAS->item(row)->text() : QString());
    ShowSteps(step);
}

void SequenceWindow::ShowSteps(int step) {
    {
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
                               .arg(app::FromWindows1252(runner_.Current().name))
                               .arg(runner_.StepIndex() + 1)
                               .arg(runner_.Current().steps.size()));
    else if (Recording())
        lblESTADO->setText(QStringLiteral("Gravando: %1 linhas").arg((recorder_->Steps().size() + 1) / 2));
    else
        lblESTADO->clear();
}

std::optional<Step> SequenceWindow::EditedStep() const {
    const std::string text = app::ToWindows1252(edtTEXTO->text());
    switch (cbTIPO->currentIndex()) {
    case 0: return Step::Command(text);
    case 1: return Step::Pause(seMS->value());
    default: return Step::Wait(text, seMS->value());
    }
}

// ---- the list of sequences ----

void SequenceWindow::btnNOVAClick() {
    auto list = store_.List();
    std::string typed = app::ToWindows1252(edtNOME->text().trimmed());
    // The field naming the selected sequence gives no new name.
    if (Selected() >= 0 && typed == list[static_cast<std::size_t>(Selected())].name) typed.clear();
    const int row = static_cast<int>(list.size());
    list.push_back({sequence::FreeName(list, typed.empty() ? "Nova sequ\xEAncia" : typed), {}});
    Store(std::move(list), row);
}

void SequenceWindow::btnRENOMEARClick() {
    const int s = Selected();
    const std::string typed = app::ToWindows1252(edtNOME->text().trimmed());
    if (s < 0 || typed.empty()) return;
    auto list = store_.List();
    auto& chosen = list[static_cast<std::size_t>(s)];
    if (chosen.name == typed) return;
    chosen.name.clear();  // its own name is free to take
    chosen.name = sequence::FreeName(list, typed);
    Store(std::move(list), s);
}

void SequenceWindow::btnDUPLICARClick() {
    const int s = Selected();
    if (s < 0) return;
    auto list = store_.List();
    Sequence copy = list[static_cast<std::size_t>(s)];
    copy.name = sequence::FreeName(list, copy.name);
    list.insert(list.begin() + s + 1, std::move(copy));
    Store(std::move(list), s + 1);
}

void SequenceWindow::btnEXCLUIRClick() {
    const int s = Selected();
    if (s < 0) return;
    auto list = store_.List();
    list.erase(list.begin() + s);
    const int next = std::min(s, static_cast<int>(list.size()) - 1);
    Store(std::move(list), next);
}

void SequenceWindow::btnIMPORTARClick() {
    const QString path = Ask(this, Question::ImportSequences, QStringLiteral("Importar sequ\u00eancias"));
    if (path.isEmpty()) return;
    try {
        auto list = store_.List();
        const int first = static_cast<int>(list.size());
        for (Sequence s : app::ReadSequenceFile(path)) {
            s.name = sequence::FreeName(list, s.name);
            list.push_back(std::move(s));
        }
        // The first one imported is selected.
        const int row = first < static_cast<int>(list.size()) ? first : Selected();
        Store(std::move(list), row);
    } catch (const app::SequenceFileError& failure) {
        ShowErrorBox(this, failure.what());
    }
}

void SequenceWindow::btnEXPORTARClick() {
    const QString path = Ask(this, Question::ExportSequences, QStringLiteral("Exportar sequ\u00eancias"),
                             QStringLiteral("sequencias.json"));
    if (path.isEmpty()) return;
    try {
        app::WriteSequenceFile(path, store_.List());
    } catch (const app::SequenceFileError& failure) {
        ShowErrorBox(this, failure.what());
    }
}

// ---- the steps of the selected sequence ----

void SequenceWindow::btnADICIONARClick() {
    const int s = Selected();
    if (s < 0) return;
    auto list = store_.List();
    auto& steps = list[static_cast<std::size_t>(s)].steps;
    // After the selected step, or at the end.
    const int at = SelectedStep() >= 0 ? SelectedStep() + 1 : static_cast<int>(steps.size());
    steps.insert(steps.begin() + at, *EditedStep());
    Store(std::move(list), s, at);
}

void SequenceWindow::btnALTERARClick() {
    const int s = Selected();
    const int k = SelectedStep();
    if (k < 0) return;
    auto list = store_.List();
    list[static_cast<std::size_t>(s)].steps[static_cast<std::size_t>(k)] = *EditedStep();
    Store(std::move(list), s, k);
}

void SequenceWindow::btnSUBIRClick() {
    const int s = Selected();
    const int k = SelectedStep();
    if (k <= 0) return;
    auto list = store_.List();
    auto& steps = list[static_cast<std::size_t>(s)].steps;
    std::swap(steps[static_cast<std::size_t>(k)], steps[static_cast<std::size_t>(k - 1)]);
    Store(std::move(list), s, k - 1);
}

void SequenceWindow::btnDESCERClick() {
    const int s = Selected();
    const int k = SelectedStep();
    if (k < 0) return;
    auto list = store_.List();
    auto& steps = list[static_cast<std::size_t>(s)].steps;
    if (static_cast<std::size_t>(k) + 1 >= steps.size()) return;
    std::swap(steps[static_cast<std::size_t>(k)], steps[static_cast<std::size_t>(k + 1)]);
    Store(std::move(list), s, k + 1);
}

void SequenceWindow::btnEXCLUIRPASSOClick() {
    const int s = Selected();
    const int k = SelectedStep();
    if (k < 0) return;
    auto list = store_.List();
    auto& steps = list[static_cast<std::size_t>(s)].steps;
    steps.erase(steps.begin() + k);
    const int next = std::min(k, static_cast<int>(steps.size()) - 1);
    Store(std::move(list), s, next);
}

// ---- running and recording ----

void SequenceWindow::btnEXECUTARClick() {
    const int s = Selected();
    if (s < 0 || runner_.Running() || Recording()) return;
    if (!console_.connected()) {
        console_.log(logentry::NotConnected());  // as "Enviar" says it
        return;
    }
    const Sequence& chosen = store_.List()[static_cast<std::size_t>(s)];
    console_.log("[Info] " + sequence::StartedText(chosen.name));
    runner_.Start(chosen);
    ShowState();
}

void SequenceWindow::btnPARARClick() { runner_.Stop(); }

void SequenceWindow::Finished(sequence::Outcome outcome, std::size_t step) {
    console_.log("[Info] " + sequence::EndedText(runner_.Current(), outcome, step));
    ShowState();
}

void SequenceWindow::btnGRAVARClick() {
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
    if (steps.empty()) return;
    auto list = store_.List();
    const int row = static_cast<int>(list.size());
    list.push_back({sequence::FreeName(list, "Grava\xE7\xE3o"), std::move(steps)});
    Store(std::move(list), row);
}

void SequenceWindow::btnFECHARClick() { close(); }

void SequenceWindow::closeEvent(QCloseEvent* event) {
    runner_.Stop();
    EndRecording();
    ShowState();
    QWidget::closeEvent(event);
}

// ---- the console's events ----

void SequenceWindow::Sent(const std::string& typed) {
    if (!recorder_) return;
    recorder_->Sent(typed, QDateTime::currentMSecsSinceEpoch());
    ShowState();
}

void SequenceWindow::Received(std::string_view bytes) {
    runner_.Received(bytes);
    ShowState();
}

void SequenceWindow::ConnectionLost() { runner_.ConnectionLost(); }

}  // namespace orvalis::manager
