// The driver library's exports of the key, privilege and procedure catalog
// functions, narrow and wide (the wide ones convert their names to ANSI).
#include "base_wide_text.h"
#include "driver_entry.h"
#include "driver_guard.h"

extern "C" {

// The narrow form hands its arguments on untouched. The wide form that follows calls the same
// SQLPrimaryKeysA, so a change to the lookup itself belongs there and serves both.
SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLPrimaryKeysA(catalog, catalogLength, schema, schemaLength, table, tableLength);
  });
}

// The pattern for the wide exports here: convert each name to ANSI, then call the narrow operation
// of the statement. No name is returned through the parameters, so the conversion goes in one
// direction.
SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                  SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // The conversions stand inside the guarded function on purpose, so an exception thrown by one
    // becomes an error of the statement instead of escaping through the C interface. The objects
    // must also live until the call below has returned, because it works with the text they hand
    // out.
    AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength);
    // The lengths come from the converted arguments and not from the caller, whose counts are in
    // wide characters. The ANSI text can have a different number of bytes, for instance when one
    // character takes two.
    return statementOf(stmt)->SQLPrimaryKeysA(c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(),
                                              t.shortLength());
  });
}

// Takes two complete table names, first the one with the primary key and then the one with the
// foreign key. ODBC lets the application give either or both, which selects the direction of the
// search. The halves have identical types, so the compiler would not notice if they were
// exchanged.
SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT stmt, SQLCHAR* pkCatalog, SQLSMALLINT pkCatalogLength, SQLCHAR* pkSchema,
                                 SQLSMALLINT pkSchemaLength, SQLCHAR* pkTable, SQLSMALLINT pkTableLength,
                                 SQLCHAR* fkCatalog, SQLSMALLINT fkCatalogLength, SQLCHAR* fkSchema,
                                 SQLSMALLINT fkSchemaLength, SQLCHAR* fkTable, SQLSMALLINT fkTableLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLForeignKeysA(pkCatalog, pkCatalogLength, pkSchema, pkSchemaLength, pkTable,
                                              pkTableLength, fkCatalog, fkCatalogLength, fkSchema, fkSchemaLength,
                                              fkTable, fkTableLength);
  });
}

SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT stmt, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                  SQLWCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable,
                                  SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog, SQLSMALLINT fkCatalogLength,
                                  SQLWCHAR* fkSchema, SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable,
                                  SQLSMALLINT fkTableLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // Six conversions, p for the primary key side and f for the foreign key side, each followed by
    // c, s or t for catalog, schema and table. They must be passed on in just this order.
    AnsiArgument pc(pkCatalog, pkCatalogLength), ps(pkSchema, pkSchemaLength), pt(pkTable, pkTableLength);
    AnsiArgument fc(fkCatalog, fkCatalogLength), fs(fkSchema, fkSchemaLength), ft(fkTable, fkTableLength);
    return statementOf(stmt)->SQLForeignKeysA(pc.text(), pc.shortLength(), ps.text(), ps.shortLength(), pt.text(),
                                              pt.shortLength(), fc.text(), fc.shortLength(), fs.text(),
                                              fs.shortLength(), ft.text(), ft.shortLength());
  });
}

// Beside the table this takes a column name, the one argument that sets it apart from
// SQLTablePrivileges.
SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                      SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                      SQLCHAR* column, SQLSMALLINT columnLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLColumnPrivilegesA(catalog, catalogLength, schema, schemaLength, table, tableLength,
                                                   column, columnLength);
  });
}

SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                       SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                       SQLWCHAR* column, SQLSMALLINT columnLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // The column is called n because c already stands for the catalog.
    AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength), n(column, columnLength);
    return statementOf(stmt)->SQLColumnPrivilegesA(c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(),
                                                   t.shortLength(), n.text(), n.shortLength());
  });
}

// Asks for privileges on whole tables. For the driver's own statement the rows are built by
// executeTablePrivileges, which derives them from what the connection reports about itself.
SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                     SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLTablePrivilegesA(catalog, catalogLength, schema, schemaLength, table, tableLength);
  });
}

SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                      SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // The same three conversions as in SQLPrimaryKeysW, with the same need to outlive the call.
    AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength);
    return statementOf(stmt)->SQLTablePrivilegesA(c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(),
                                                  t.shortLength());
  });
}

// The third name is a procedure and not a table; otherwise the arguments have the form of the
// table functions.
SQLRETURN SQL_API SQLProcedures(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                SQLSMALLINT schemaLength, SQLCHAR* procedure, SQLSMALLINT procedureLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLProceduresA(catalog, catalogLength, schema, schemaLength, procedure,
                                             procedureLength);
  });
}

SQLRETURN SQL_API SQLProceduresW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLWCHAR* procedure, SQLSMALLINT procedureLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // Wide names in, ANSI names out to the operation that the narrow export calls too, so both
    // forms give the same result set.
    AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), p(procedure, procedureLength);
    return statementOf(stmt)->SQLProceduresA(c.text(), c.shortLength(), s.text(), s.shortLength(), p.text(),
                                             p.shortLength());
  });
}

// Describes the parameters and result columns of procedures, so it takes a column name after the
// procedure name.
SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                      SQLSMALLINT schemaLength, SQLCHAR* procedure, SQLSMALLINT procedureLength,
                                      SQLCHAR* column, SQLSMALLINT columnLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    return statementOf(stmt)->SQLProcedureColumnsA(catalog, catalogLength, schema, schemaLength, procedure,
                                                   procedureLength, column, columnLength);
  });
}

// The result columns are delivered by the fetch exports like those of any other result set; what
// is wide here is just the four names of the request.
SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT stmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                       SQLSMALLINT schemaLength, SQLWCHAR* procedure, SQLSMALLINT procedureLength,
                                       SQLWCHAR* column, SQLSMALLINT columnLength) {
  return driverGuarded(SQL_HANDLE_STMT, stmt, [&]() -> SQLRETURN {
    // The conversions are spread over two declarations, but all four objects belong to the same
    // scope and are alive during the call.
    AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), p(procedure, procedureLength);
    AnsiArgument n(column, columnLength);
    // Each text must be followed by the length of the same object. Pairing a text with a
    // neighbor's length would compile, as the lengths have one type, and would cut the name short
    // or read past its end.
    return statementOf(stmt)->SQLProcedureColumnsA(c.text(), c.shortLength(), s.text(), s.shortLength(), p.text(),
                                                   p.shortLength(), n.text(), n.shortLength());
  });
}

}  // extern "C"
