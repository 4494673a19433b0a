/*
 * This is the error form. Its constructor lays out a stretched background image, a 32×32 icon, the
 * read-only memo with its pop-up menu, and the OK button. Translate picks one of two paths for
 * each exception. An ordinary message is passed through the database's wording function and shown
 * in the memo, with the raw message kept in sMensagemTecnica. A message containing CTB_ONLINE
 * records the accounting inconsistencies, lists them if any exist, and empties the table. The copy
 * item puts the shown text and sMensagemTecnica on the clipboard.
 */
#include "framework/U_Erro.h"

#include "framework/FuncoesBanco.h"
#include "framework/Modulo.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/ui/Desktop.h"

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Erro"));
    Caption = QStringLiteral("Mensagem");
    Position = poScreenCenter;
    BorderStyle = bsDialog;
    SetBounds(0, 0, 420, 230);

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->Parent = this;
    Image1->Align = alClient;
    Image1->Stretch = true;
    Image2 = new TImage(this);
    Image2->SetName(QStringLiteral("Image2"));
    Image2->Parent = this;
    Image2->SetBounds(12, 12, 32, 32);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->AddItem(QStringLiteral("Copiarinformaestcnicas1"),
                                                  QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->OnClick = [this](TObject* s) { Copiarinformaestcnicas1Click(s); };
    // Fechar, with its Enter short cut, runs the OK button's handler, so both close the dialog the
    // same way.
    Fechar1 = PopupMenu1->AddItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QStringLiteral("Enter"));
    Fechar1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };

    Memo1 = new TMemo(this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->Parent = this;
    Memo1->SetBounds(56, 12, 350, 160);
    Memo1->ReadOnly = true;
    Memo1->ScrollBars = ssVertical;
    // Attaching the menu to the memo is what offers the copy and close items on the error text.
    Memo1->PopupMenu = PopupMenu1;
    Memo1->TabStop = true;

    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
    SpeedButton1->Parent = this;
    SpeedButton1->Caption = QStringLiteral("&OK");
    SpeedButton1->SetBounds(170, 185, 80, 28);
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    // DoCreate runs only after every control and handler exists.
    DoCreate();
}

// Setting ModalResult to mrOk is what ends the ShowModal in Translate.
void TF_Erro::SpeedButton1Click(TObject*) { ModalResult = mrOk; }

void TF_Erro::Copiarinformaestcnicas1Click(TObject*) {
    // The memo's text keeps its own final line break inside its list item.
    TStringList linhas;
    // Each item gets its own CRLF in the loop below. A shown text "X" whose memo text already ends
    // in CRLF therefore gives "X\r\n\r\n" plus the blank item's "\r\n" before the technical
    // header.
    linhas.Add(QStringLiteral("****** Mensagem Exibida ******"));
    linhas.Add(Memo1->Lines.Text());
    linhas.Add(QString());
    linhas.Add(QStringLiteral("****** Mensagem Técnica ******"));
    linhas.Add(sMensagemTecnica);
    QString texto;
    for (const QString& l : linhas.Lines()) texto += l + QStringLiteral("\r\n");
    Clipboard()->SetAsText(texto);
}

void TF_Erro::Translate(TObject*, const Exception& E) {
    const QString mensagem = E.Message();
    // The match is case-sensitive, so "ctb_online" takes the ordinary path.
    if (!mensagem.contains(QLatin1String("CTB_ONLINE"))) {
        // Only this path updates sMensagemTecnica; the accounting path leaves it as it was.
        sMensagemTecnica = mensagem;
        {
            auto q = NovaConsulta(QStringLiteral("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual"));
            // The raw message goes to orvex.pkg_erro.mensagem_erro, and its result is what the
            // memo shows. The query's block ends before the form is shown.
            q->ParamByName(QStringLiteral("1"))->AsString = mensagem;
            q->Open();
            Memo1->Lines.SetText(q->FieldByName(QStringLiteral("mensagem"))->GetAsString());
        }
        // The same form is shown again for each error, so the earlier result is cleared first.
        ModalResult = mrNone;
        ShowModal();
        return;
    }

    {
        auto grava = NovaConsulta(QStringLiteral("BEGIN") +
                                  QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                                  QStringLiteral("END;"));
        // grava_inconsistencia records the pending inconsistencies that Q_Inconsistencia reads
        // below.
        grava->ExecSQL();
    }
    TF_ProcessarContabilizacaoInconsistencia* lista = nullptr;
    // zera frees the list form, runs zera_inconsistencia and deletes
    // INCONSISTENCIA_CONTABILIZACAO. It runs after the list closes and also when any step throws,
    // in which case the exception is rethrown afterwards.
    auto zera = [&] {
        if (lista) lista->Free();
        lista = nullptr;
        auto q = NovaConsulta(QStringLiteral("BEGIN") +
                              QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                              QStringLiteral("  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
        q->ExecSQL();
    };
    try {
        lista = new TF_ProcessarContabilizacaoInconsistencia(AplicacaoModulo());
        // Closing before opening makes the query read the rows just recorded, whatever state the
        // form's creation left it in.
        lista->Q_Inconsistencia->Close();
        lista->Q_Inconsistencia->Open();
        // With no rows no form is shown, but the table is still emptied by zera below.
        if (!lista->Q_Inconsistencia->IsEmpty()) lista->ShowModal();
    } catch (...) {
        zera();
        throw;
    }
    zera();
}
