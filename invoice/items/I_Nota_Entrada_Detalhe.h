#pragma once
// What the sub-forms and item editors see of the header editor that opened
// them. The classic and the console header editors both implement it, so a
// line editor reads the invoice, its datasets and the editor's state here and
// never asks which editor it serves.
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include <QString>

class TCustomForm;
class TDBEdit;
class TObject;

class INota_Entrada_Detalhe {
public:
    virtual ~INota_Entrada_Detalhe() = default;

    // The header record (the list's query) and the data source the header
    // controls are bound to.
    virtual TDataSet* Cabecalho() const = 0;
    virtual TDataSource* DSCabecalho() const = 0;
    // The editor as a form (owner of dialogs, parent for messages).
    virtual TCustomForm* FormCabecalho() = 0;

    // Recomputes VALOR_TOTAL of the header.
    virtual void Valor_Total(TObject* Sender) = 0;
    // Locks the identifying header fields once items or payables exist.
    virtual void habilitaDesabilitaCampos() = 0;
    // Applies the screen lock of the invoice's situation.
    virtual void ativaDesativaTela(bool editavel) = 0;
    // Refreshes what the current tab shows.
    virtual void PageControl1Change(TObject* Sender) = 0;
    // Saves and commits the header and puts it back into edit, so that a new
    // line finds its invoice stored.
    virtual void GravaCabecalhoParaLinha() = 0;

    // Line datasets of the invoice, owned by the editor.
    TQuery* Q_Item_Entrada = nullptr;
    TDataSource* DS_Item_Entrada = nullptr;
    TQuery* Q_Titulo_Pagar = nullptr;
    TQuery* Q_Ordem_Compra_Entregue = nullptr;
    TQuery* qryOrdCompAnimais = nullptr;
    TQuery* Q_Grid_Tributacao = nullptr;
    TQuery* Q_Outra_Tributacao = nullptr;
    TQuery* Q_DistribuicaoCusto = nullptr;
    TQuery* Q_Total_Custo = nullptr;
    TQuery* Q_Frete_Nota = nullptr;
    TQuery* Q_HistoricoEquip = nullptr;
    TQuery* Q_NotaEntradaInvoice = nullptr;
    TQuery* q_DocumentosRelacionados = nullptr;
    TQuery* Q_NotaEntradaAnexos = nullptr;
    TQuery* Q_Divergencias = nullptr;
    TQuery* Q_Parametros = nullptr;

    // The header's discount edit, which the item editor enables.
    TDBEdit* DBEdit8 = nullptr;

    // State the line editors read or set.
    int auxT = 0;
    double numero_antigo = 0;
    int v_credito_icms_ativo_permanente = 0;
    bool v_nf_importacao_cat108 = false;
    double NFE_transferenciaICMS = 0;
    double NFeEstorno = 0;
    int utiliza_registroc100 = 0;
    int vObrigatorioTituloPagar = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0;
    int vNFE_Produtor_Rural = 0;
    int vInformarQtdeAuxMovEstoque = 0;
    int utilizaQuantidadeCaixa = 0;
    int Estoque = 0;
    int GERAR_ITEM_ENTRADA = 0;
    int obriga_ordem_compra = 1;
    int solicita_boletim_ocorrencia = 0;
    bool valida_ordem_compra_animais = false;
    QString Tipo_Operacao = QStringLiteral("N");
    QString EnviaWebHooks = QStringLiteral("N");
};
