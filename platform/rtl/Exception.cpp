/*
 * Defines Exception's destructor and Abort, which throws a default EAbort.
 */
#include "platform/rtl/Exception.h"

Exception::~Exception() = default;

void Abort() { throw EAbort(); }
