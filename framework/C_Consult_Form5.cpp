/*
 * Builds the read-only consult screen on top of TF_Single_Form5. The constructor adds a divider to
 * the inherited toolbar, then the Localizar, Detalhes, Imprime and Gráfico buttons, and a print
 * dialog. Clicking a column title sorts the grid by that column.
 */
#include "framework/C_Consult_Form5.h"
#include "framework/C_EntryGrid5.h"
#include "platform/ui/Desktop.h"

TF_Consult_Form5::TF_Consult_Form5(TComponent* owner) : TF_Single_Form5(owner) {
    SetName(QStringLiteral("F_Consult_Form5"));
    CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    // Only Localizar is wired here. The other three buttons get no handler in this constructor.
    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    b_detalhe = CriaBotao(this, ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                          QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = CriaBotao(this, ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = CriaBotao(this, ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                          QStringLiteral("Exibir o gráfico da consulta"));
    // The chart button starts hidden.
    b_grafico->Visible = false;
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));
    // Unlike the detail screen, this one can also be maximised.
    BorderIcons = biSystemMenu | biMinimize | biMaximize;
}

// Clearing ActiveControl takes focus off the current control.
void TF_Consult_Form5::B_LocalizaClick(TObject*) { ActiveControl = nullptr; }

void TF_Consult_Form5::CliqueTitulo(TColumn* Column) { OrdenaPorTitulo5(Column, true); }
