#pragma once

// Las sentencias que crean las tablas de la base del programa (esquema/schema.sql).
const char* EsquemaSql();
