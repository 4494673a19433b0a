#pragma once
// The print button of the list bases: a listing of the list's grid, titled,
// in the preview.
#include <QString>

class TForm;
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;

// Prints the first of grid, tv and bandTv that is given: a classic list's data
// grid through TF_Listagem, its views and every grid of a newer list
// (TF_EntryGrid5) through TF_Listagem5. The listing is freed when the preview
// closes, also on failure. With none of the three nothing happens.
void ImprimeListagemGrid(TForm* lista, TDBGrid* grid, TcxGridDBTableView* tv, TcxGridDBBandedTableView* bandTv,
                         const QString& titulo);
// Makes ImprimeListagemGrid the list bases' print routine.
void InstalaImprimeListagem();
