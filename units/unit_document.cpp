/*
 * Defines the document's destructor, its one member outside the header.
 */
#include "units/unit_document.h"

CUnitDocument::~CUnitDocument() = default;
