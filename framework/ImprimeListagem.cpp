/*
 * Chooses the listing report for a list form's print button and registers that choice with the
 * list bases. Only a data grid on a list not derived from TF_EntryGrid5 goes to the classic
 * listing; every other case uses the newer one.
 */
#include "framework/ImprimeListagem.h"

#include "framework/C_EntryGrid2.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"

#include <memory>

void ImprimeListagemGrid(TForm* lista, TDBGrid* grid, TcxGridDBTableView* tv, TcxGridDBBandedTableView* bandTv,
                         const QString& titulo) {
    // A null list does not count as newer, so a bare grid goes to the classic listing.
    const bool novaFamilia = lista && lista->InheritsFrom(QStringLiteral("TF_EntryGrid5"));
    if (grid && !novaFamilia) {
        // The unique_ptr frees the listing when the function returns, even when Visualiza throws.
        auto listagem = std::make_unique<TF_Listagem>();
        listagem->CriaRelatorio(grid);
        listagem->QRLabel1->Caption = titulo;
        listagem->Visualiza();
        return;
    }
    if (!grid && !tv && !bandTv) return;
    auto listagem = std::make_unique<TF_Listagem5>();
    if (grid) listagem->CriaRelatorio(grid);
    else if (tv) listagem->CriaRelatorio(static_cast<TcxGridTableView*>(tv));
    else listagem->CriaRelatorio(static_cast<TcxGridBandedTableView*>(bandTv));
    listagem->QRLabel1->Caption = titulo;
    listagem->Visualiza();
}

void InstalaImprimeListagem() { SetImprimeListagem(&ImprimeListagemGrid); }
