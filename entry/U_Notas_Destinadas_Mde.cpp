/*
 * Builds in code the dialog that collects a manifest event, its date, its time zone offset and a
 * justification. The constructor creates the controls on one panel, arranges them in a grid and
 * places the panel in the body inherited from the base form, whose two buttons it recaptions.
 * Nothing here checks or reads back what the user enters, so whoever opens the form takes the
 * values from its public controls.
 */
#include "entry/U_Notas_Destinadas_Mde.h"

#include "platform/ui/ChoiceControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

#include <QDateTime>
#include <QGridLayout>

TF_Notas_Destinadas_Mde* F_Notas_Destinadas_Mde = nullptr;

TF_Notas_Destinadas_Mde::TF_Notas_Destinadas_Mde(QWidget* owner) : TFilter5(owner, QStringLiteral("F_Notas_Destinadas_Mde")) {
    setCaption(QStringLiteral("Manifestação do Destinatário"));
    SpeedButton2->setCaption(QStringLiteral("Envia"));
    SpeedButton1->setCaption(QStringLiteral("&Cancela"));
    auto* painel = new ui::Panel(this, QStringLiteral("Panel1"));
    painel->setBevelOuter(ui::bvNone);
    auto* g = new QGridLayout(painel);
    g->setContentsMargins(8, 6, 8, 6);
    auto rotulo = [painel](const char* texto) { return new ui::Label(painel, {}, QString::fromUtf8(texto)); };
    Memo1 = new ui::Memo(painel, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setColor(ui::clMenu);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, one displayed line is one key.
    Memo1->setWordWrap(false);
    cxDataEvento = new ui::DateTimeEdit(painel, QStringLiteral("cxDataEvento"));
    edFuso = new ui::Edit(painel, QStringLiteral("edFuso"));
    edFuso->setText(QStringLiteral("-03:00"));
    edFuso->setFixedWidth(60);
    ComboBox1 = new ui::ComboBox(painel, QStringLiteral("ComboBox1"));
    ComboBox1->setStyle(ui::csDropDownList);
    // The order fixes each event's index, from 0 for the first to 4 for the last; the drop-down
    // list style admits no typed text.
    ComboBox1->setItems({QStringLiteral("Conhecimento da Operação"), QStringLiteral("Confirmação da Operação"),
                         QStringLiteral("Desconhecimento da Operação"), QStringLiteral("Operação não realizada"),
                         QStringLiteral("Desacordo")});
    Memo2 = new ui::Memo(painel, QStringLiteral("Memo2"));
    Memo2->setMaxLength(255);
    g->addWidget(rotulo("Chaves"), 0, 0, Qt::AlignTop);
    g->addWidget(Memo1, 0, 1, 1, 3);
    g->addWidget(rotulo("Data Evento"), 1, 0);
    g->addWidget(cxDataEvento, 1, 1);
    g->addWidget(rotulo("Fuso"), 1, 2, Qt::AlignRight);
    g->addWidget(edFuso, 1, 3);
    g->addWidget(rotulo("Evento"), 2, 0);
    g->addWidget(ComboBox1, 2, 1, 1, 3);
    g->addWidget(rotulo("Justificativa"), 3, 0, Qt::AlignTop);
    g->addWidget(Memo2, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(0, 2);
    g->setRowStretch(3, 1);
    Corpo->addWidget(painel, 1);
    // The tab order goes from the event to the justification and then back up to the date, unlike
    // the rows on screen.
    setTabOrder(ComboBox1, Memo2);
    setTabOrder(Memo2, cxDataEvento);
    setTabOrder(cxDataEvento, edFuso);
    setBorderStyle(ui::bsSingle);
    setBorderIcons(ui::biSystemMenu | ui::biMinimize);
    setPosition(ui::poScreenCenter);
    setClientSize(560, 330);
    // The date is taken once, at construction; showing the same instance again does not renew it.
    cxDataEvento->setDateTime(QDateTime::currentDateTime());
    OnShow = [this](QObject*) { ComboBox1->setFocus(); };
}

TF_Notas_Destinadas_Mde::~TF_Notas_Destinadas_Mde() {
    // The global is cleared only when it points to this instance, so destroying a second dialog
    // leaves the first one reachable.
    if (F_Notas_Destinadas_Mde == this) F_Notas_Destinadas_Mde = nullptr;
}
