/*
 * Storage for the shared derived tables and their zeroed defaults.
 */
#include "engine/derived_tables.h"

DerivedTables Derived{};
const DerivedTables DefaultDerivedTables{};
