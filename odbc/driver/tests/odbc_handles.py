"""unixODBC's C interface from Python (ctypes), for what pyodbc does not
show: every diagnostic record of a handle, and calls made exactly as a C
application makes them. One connection and one statement, narrow calls."""
import ctypes

SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT = 1, 2, 3
SQL_ATTR_ODBC_VERSION, SQL_ATTR_AUTOCOMMIT = 200, 102
SQL_NTS = -3


class OdbcHandles:
    def __init__(self, connect):
        self.lib = ctypes.CDLL("libodbc.so.2")
        self.env, self.dbc, self.stmt = ctypes.c_void_p(), ctypes.c_void_p(), ctypes.c_void_p()
        self.lib.SQLAllocHandle(SQL_HANDLE_ENV, None, ctypes.byref(self.env))
        self.lib.SQLSetEnvAttr(self.env, SQL_ATTR_ODBC_VERSION, ctypes.c_void_p(3), 0)
        self.lib.SQLAllocHandle(SQL_HANDLE_DBC, self.env, ctypes.byref(self.dbc))
        rc = self.lib.SQLDriverConnect(self.dbc, None, connect.encode(), SQL_NTS, None, 0, None, 0)
        if rc not in (0, 1):
            raise RuntimeError(f"connect failed: {self.diagnostics(SQL_HANDLE_DBC)}")
        self.lib.SQLAllocHandle(SQL_HANDLE_STMT, self.dbc, ctypes.byref(self.stmt))

    def set_autocommit(self, on):
        self.lib.SQLSetConnectAttr(self.dbc, SQL_ATTR_AUTOCOMMIT, ctypes.c_void_p(1 if on else 0), 0)

    def execute(self, sql):
        self.lib.SQLFreeStmt(self.stmt, 0)
        rc = self.lib.SQLExecDirect(self.stmt, sql.encode("latin-1"), SQL_NTS)
        if rc not in (0, 1, 100):
            raise RuntimeError(f"{sql}: {self.diagnostics(SQL_HANDLE_STMT)}")

    def first_value(self, sql):
        self.execute(sql)
        if self.lib.SQLFetch(self.stmt) != 0:
            return None
        buffer, length = ctypes.create_string_buffer(256), ctypes.c_long()
        self.lib.SQLGetData(self.stmt, 1, 1, buffer, 256, ctypes.byref(length))
        self.lib.SQLFreeStmt(self.stmt, 0)
        return None if length.value < 0 else buffer.value.decode("latin-1")

    def end_transaction(self, commit):
        return self.lib.SQLEndTran(SQL_HANDLE_DBC, self.dbc, 0 if commit else 1) in (0, 1)

    def diagnostics(self, kind=SQL_HANDLE_DBC):
        handle = {SQL_HANDLE_DBC: self.dbc, SQL_HANDLE_STMT: self.stmt}[kind]
        records = []
        for number in range(1, 20):
            state, native = ctypes.create_string_buffer(6), ctypes.c_int()
            message, length = ctypes.create_string_buffer(1024), ctypes.c_short()
            if self.lib.SQLGetDiagRec(kind, handle, number, state, ctypes.byref(native), message, 1024,
                                      ctypes.byref(length)) not in (0, 1):
                break
            records.append((state.value.decode(), native.value, message.value.decode("latin-1")))
        return records

    def _call_catalog(self, function, names):
        self.lib.SQLFreeStmt(self.stmt, 0)
        arguments = []
        for name in names:
            arguments += [None, 0] if name is None else [name.encode("latin-1"), SQL_NTS]
        return getattr(self.lib, function)(self.stmt, *arguments)

    def catalog(self, function, names):
        """A catalog function's result: its column names and its row count."""
        if self._call_catalog(function, names) not in (0, 1):
            raise RuntimeError(f"{function}: {self.diagnostics(SQL_HANDLE_STMT)}")
        count = ctypes.c_short()
        self.lib.SQLNumResultCols(self.stmt, ctypes.byref(count))
        columns = []
        for number in range(1, count.value + 1):
            name, length = ctypes.create_string_buffer(128), ctypes.c_short()
            self.lib.SQLDescribeCol(self.stmt, number, name, 128, ctypes.byref(length), None, None, None, None)
            columns.append(name.value.decode())
        rows = 0
        while self.lib.SQLFetch(self.stmt) in (0, 1):
            rows += 1
        return columns, rows

    def catalog_rows(self, function, names, columns):
        """A catalog function's rows, each column as text (None for NULL)."""
        if self._call_catalog(function, names) not in (0, 1):
            raise RuntimeError(f"{function}: {self.diagnostics(SQL_HANDLE_STMT)}")
        rows = []
        while self.lib.SQLFetch(self.stmt) in (0, 1):
            row = []
            for number in range(1, columns + 1):
                buffer, length = ctypes.create_string_buffer(256), ctypes.c_long()
                self.lib.SQLGetData(self.stmt, number, 1, buffer, 256, ctypes.byref(length))
                row.append(None if length.value < 0 else buffer.value.decode("latin-1"))
            rows.append(tuple(row))
        self.lib.SQLFreeStmt(self.stmt, 0)
        return rows

    def close(self):
        self.lib.SQLFreeHandle(SQL_HANDLE_STMT, self.stmt)
        self.lib.SQLDisconnect(self.dbc)
        self.lib.SQLFreeHandle(SQL_HANDLE_DBC, self.dbc)
        self.lib.SQLFreeHandle(SQL_HANDLE_ENV, self.env)
