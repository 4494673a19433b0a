#include "invoice/classic/DetalheFixture.h"
