#pragma once
// The module's life as the host drives it: loading, adopting the host's
// connection, showing screens, and shutting down. The C exports in
// NotaEntrada.cpp forward here.
#include "platform/db/Driver.h"

class TCustomForm;

// The library's main block: the singletons, owned by the module's
// application object, and the short date format. enderecoNoModulo is an
// address inside the library whose exports the print routines are found among.
void IniciaModulo(const void* enderecoNoModulo);
// The library is being unloaded: the application object goes, with what it still owns.
void DescarregaModulo();

// Adopts the host's open connection and its session parameters.
void SincronizaBanco(db::Connection* handle);
// Frees the singletons (the multi-selection search dialog stays with the application object).
void FinalizaModulo();

// Shows a freshly created screen: modeless at once, or modal when the server's
// and the local clocks agree within three hours; a modal screen is destroyed
// afterwards, shown or not.
void MostraFormulario(TCustomForm* form, bool modal);
