// A library with one export of the client-layout signature, for the tests of
// the print routine found by its configured name.
#include "framework/Modulo.h"

extern "C" {
__attribute__((visibility("default"))) double ultimo_sequencial_layout_teste = 0;
__attribute__((visibility("default"))) TComponent* ultimo_dono_layout_teste = nullptr;
}

extern "C" __attribute__((visibility("default"))) void ex_teste_layout(TComponent* AOwner, TRDprint*, double seq) {
    ultimo_dono_layout_teste = AOwner;
    ultimo_sequencial_layout_teste = seq;
}
