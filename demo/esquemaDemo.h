#pragma once

// Las sentencias que crean las tablas de la base del programa (tests/fixtures/schema.sql).
const char* EsquemaSql();
