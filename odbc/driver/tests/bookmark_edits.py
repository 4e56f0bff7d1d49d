"""Row editing as a grid client does it, through unixODBC's C interface
(ctypes): a scrollable cursor over "SELECT * FROM table" with bookmarks on,
a rowset of three bound rows, and

- SQLSetPos SQL_UPDATE and SQL_DELETE of rows of the rowset;
- SQLBulkOperations SQL_UPDATE_BY_BOOKMARK of two rows of different
  rowsets at once, SQL_DELETE_BY_BOOKMARK, SQL_ADD of two rows (their
  bookmarks come back in column 0) and SQL_FETCH_BY_BOOKMARK of the added
  rows and of a deleted one (a hole, SQL_ROW_DELETED);
- SQLFetchScroll SQL_FETCH_BOOKMARK to an added row;
- SQL_ADD while the cursor stands after the last row: the row still gets
  its bookmark and is read by it;
- a row changed through the cursor changed again (the cursor reads what it
  stored);
- a stale row: another connection changes a row after the cursor read it;
  updating it by bookmark then warns with 01001 and leaves the other
  connection's value in place;
- check_refresh: SQLSetPos SQL_REFRESH of one row and of the rowset shows
  what another connection stored since, a row it deleted as deleted, and
  a refreshed row updates without 01001;
- refusals: bookmarks off (HY092), a bookmark of no row (HY111).

A Python model (the rows by bookmark) follows every step; the caller
compares the table afterwards, read by another way, with the model's rows.
check_table_privileges asks SQLTablePrivileges and SQLGetInfo what a client
reads before it offers editing."""
import ctypes

from odbc_handles import SQL_HANDLE_STMT, SQL_NTS, OdbcHandles

SQL_ATTR_CURSOR_TYPE, SQL_ATTR_CONCURRENCY, SQL_ATTR_ROW_ARRAY_SIZE = 6, 7, 27
SQL_ATTR_ROW_STATUS_PTR, SQL_ATTR_USE_BOOKMARKS, SQL_ATTR_FETCH_BOOKMARK_PTR = 25, 12, 16
SQL_ATTR_ROW_OPERATION_PTR = 24
SQL_CURSOR_KEYSET_DRIVEN, SQL_CURSOR_STATIC, SQL_CONCUR_VALUES, SQL_CONCUR_LOCK, SQL_UB_VARIABLE = 1, 3, 4, 2, 2
SQL_C_CHAR, SQL_C_SLONG, SQL_C_VARBOOKMARK = 1, -16, -2
SQL_FETCH_NEXT, SQL_FETCH_FIRST, SQL_FETCH_BOOKMARK = 1, 2, 8
SQL_REFRESH, SQL_UPDATE, SQL_DELETE = 1, 2, 3
SQL_ADD, SQL_UPDATE_BY_BOOKMARK, SQL_DELETE_BY_BOOKMARK, SQL_FETCH_BY_BOOKMARK = 4, 5, 6, 7
SQL_LOCK_NO_CHANGE = 0
SQL_ROW_SUCCESS, SQL_ROW_DELETED, SQL_ROW_UPDATED, SQL_ROW_ADDED, SQL_ROW_ERROR = 0, 1, 2, 4, 5
SQL_ROW_PROCEED, SQL_ROW_IGNORE = 0, 1
SQL_NULL_DATA = -1
SQL_KEYSET_CURSOR_ATTRIBUTES1, SQL_STATIC_CURSOR_ATTRIBUTES1, SQL_USER_NAME = 150, 167, 47
SQL_CA1_BULK = {"add": 0x10000, "update": 0x20000, "delete": 0x40000, "fetch": 0x80000}
ROWS = 3
TEXT_SIZE = 64


class GridCursor:
    """One statement of a connection, set up as a grid sets it up."""

    def __init__(self, handles, table, cursor_type):
        self.odbc, self.lib, self.stmt = handles, handles.lib, handles.stmt
        lib = self.lib
        lib.SQLSetStmtAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        lib.SQLBindCol.argtypes = [ctypes.c_void_p, ctypes.c_ushort, ctypes.c_short, ctypes.c_void_p, ctypes.c_long,
                                   ctypes.c_void_p]
        lib.SQLFetchScroll.argtypes = [ctypes.c_void_p, ctypes.c_short, ctypes.c_long]
        lib.SQLSetPos.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ushort, ctypes.c_ushort]
        lib.SQLBulkOperations.argtypes = [ctypes.c_void_p, ctypes.c_short]
        self.bookmarks = (ctypes.c_int32 * ROWS)()
        self.ids = (ctypes.c_int32 * ROWS)()
        self.names = (ctypes.c_char * (TEXT_SIZE * ROWS))()
        self.qtys = (ctypes.c_int32 * ROWS)()
        self.lengths = {column: (ctypes.c_long * ROWS)() for column in range(4)}
        self.statuses = (ctypes.c_ushort * ROWS)()
        self.operations = (ctypes.c_ushort * ROWS)()
        self.fetch_bookmark = ctypes.c_int32()
        for attribute, value in ((SQL_ATTR_CURSOR_TYPE, cursor_type), (SQL_ATTR_CONCURRENCY, SQL_CONCUR_VALUES),
                                 (SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE), (SQL_ATTR_ROW_ARRAY_SIZE, ROWS)):
            lib.SQLSetStmtAttr(self.stmt, attribute, ctypes.c_void_p(value), 0)
        lib.SQLSetStmtAttr(self.stmt, SQL_ATTR_ROW_STATUS_PTR, ctypes.cast(self.statuses, ctypes.c_void_p), 0)
        lib.SQLSetStmtAttr(self.stmt, SQL_ATTR_ROW_OPERATION_PTR, ctypes.cast(self.operations, ctypes.c_void_p), 0)
        lib.SQLSetStmtAttr(self.stmt, SQL_ATTR_FETCH_BOOKMARK_PTR, ctypes.cast(ctypes.byref(self.fetch_bookmark),
                                                                                ctypes.c_void_p), 0)
        for column, c_type, buffer, size in ((0, SQL_C_VARBOOKMARK, self.bookmarks, 4), (1, SQL_C_SLONG, self.ids, 4),
                                             (2, SQL_C_CHAR, self.names, TEXT_SIZE), (3, SQL_C_SLONG, self.qtys, 4)):
            lib.SQLBindCol(self.stmt, column, c_type, ctypes.cast(buffer, ctypes.c_void_p), size,
                           ctypes.cast(self.lengths[column], ctypes.c_void_p))
        self.code = lib.SQLExecDirect(self.stmt, f"SELECT * FROM {table}".encode(), SQL_NTS)

    def states(self):
        return [state for state, _, _ in self.odbc.diagnostics(SQL_HANDLE_STMT)]

    def fetch(self, orientation, offset=0):
        return self.lib.SQLFetchScroll(self.stmt, orientation, offset)

    def row(self, i):
        """Row i of the rowset as (id, name, qty), None for NULL."""
        name = None if self.lengths[2][i] == SQL_NULL_DATA else \
            bytes(self.names[i * TEXT_SIZE:(i + 1) * TEXT_SIZE]).split(b"\0")[0].decode()
        qty = None if self.lengths[3][i] == SQL_NULL_DATA else self.qtys[i]
        return self.ids[i], name, qty

    def put(self, i, row, bookmark=None):
        """Row i of the buffers gets these values (None: NULL) and bookmark."""
        ident, name, qty = row
        self.ids[i], self.lengths[1][i] = ident, 4
        text = (name or "").encode()
        ctypes.memmove(ctypes.addressof(self.names) + i * TEXT_SIZE, text + b"\0", len(text) + 1)
        self.lengths[2][i] = SQL_NULL_DATA if name is None else SQL_NTS
        self.qtys[i], self.lengths[3][i] = qty or 0, SQL_NULL_DATA if qty is None else 4
        if bookmark is not None:
            self.bookmarks[i], self.lengths[0][i] = bookmark, 4

    def use_rows(self, count):
        """The bulk operation visits the first `count` rows of the arrays."""
        for i in range(ROWS):
            self.operations[i] = SQL_ROW_PROCEED if i < count else SQL_ROW_IGNORE

    def set_pos(self, row, operation):
        return self.lib.SQLSetPos(self.stmt, row, operation, SQL_LOCK_NO_CHANGE)

    def bulk(self, operation):
        return self.lib.SQLBulkOperations(self.stmt, operation)


def check_bookmark_edits(connect, table, start, other_update, check, cursor_type=SQL_CURSOR_KEYSET_DRIVEN):
    """connect: the connection string; table: (id INTEGER, name TEXT, qty
    INTEGER) holding `start`, at least seven rows, ids ascending as read;
    other_update(id, qty): changes a row's qty through another connection.
    Returns the model's rows (id, name, qty) for the caller to compare."""
    label = "keyset" if cursor_type == SQL_CURSOR_KEYSET_DRIVEN else "static"
    odbc = OdbcHandles(connect)
    grid = GridCursor(odbc, table, cursor_type)
    check(grid.code in (0, 1), f"{label}: the grid's query runs ({odbc.diagnostics(SQL_HANDLE_STMT)})")
    model = {row[0]: row for row in start}  # the table's rows by id
    rc = grid.fetch(SQL_FETCH_FIRST)
    check(rc == 0 and [grid.row(i) for i in range(ROWS)] == list(start[:ROWS]),
          f"{label}: the first rowset reads the first rows ({rc}, {[grid.row(i) for i in range(ROWS)]})")
    first = [grid.bookmarks[i] for i in range(ROWS)]

    # By position: row 2 gets a new name and qty, row 3 goes.
    changed = (start[1][0], "by position", 21)
    grid.put(1, changed)
    rc = grid.set_pos(2, SQL_UPDATE)
    check(rc == 0 and grid.statuses[1] == SQL_ROW_UPDATED,
          f"{label}: SQLSetPos updates row 2 ({rc} {grid.states()} status {grid.statuses[1]})")
    model[changed[0]] = changed
    rc = grid.set_pos(3, SQL_DELETE)
    check(rc == 0 and grid.statuses[2] == SQL_ROW_DELETED,
          f"{label}: SQLSetPos deletes row 3 ({rc} {grid.states()} status {grid.statuses[2]})")
    del model[start[2][0]]

    # The next rowset; two rows of different rowsets change by bookmark.
    rc = grid.fetch(SQL_FETCH_NEXT)
    second = [grid.bookmarks[i] for i in range(ROWS)]
    check(rc == 0 and [grid.row(i) for i in range(ROWS)] == list(start[ROWS:2 * ROWS]),
          f"{label}: the next rowset reads the next rows")
    targets = [(first[0], (start[0][0], "first by bookmark", 31)), (second[1], (start[4][0], None, 32))]
    for i, (bookmark, row) in enumerate(targets):
        grid.put(i, row, bookmark)
    grid.use_rows(2)
    rc = grid.bulk(SQL_UPDATE_BY_BOOKMARK)
    check(rc == 0 and list(grid.statuses[:2]) == [SQL_ROW_UPDATED] * 2,
          f"{label}: SQLBulkOperations updates two rows by bookmark ({rc} {grid.states()} {list(grid.statuses)})")
    for _, row in targets:
        model[row[0]] = row
    # A row the cursor changed is changed again: the cursor compares with what it stored.
    again = (start[0][0], "twice", 33)
    grid.put(0, again, first[0])
    grid.use_rows(1)
    rc = grid.bulk(SQL_UPDATE_BY_BOOKMARK)
    check(rc == 0 and grid.statuses[0] == SQL_ROW_UPDATED,
          f"{label}: a row changed through the cursor changes again ({rc} {grid.states()})")
    model[again[0]] = again
    # Deleting by bookmark, then fetching the hole.
    grid.put(0, start[5], second[2])
    rc = grid.bulk(SQL_DELETE_BY_BOOKMARK)
    check(rc == 0 and grid.statuses[0] == SQL_ROW_DELETED,
          f"{label}: SQLBulkOperations deletes by bookmark ({rc} {grid.states()} {grid.statuses[0]})")
    del model[start[5][0]]
    grid.put(0, (0, "scribbled", 0), second[2])
    rc = grid.bulk(SQL_FETCH_BY_BOOKMARK)
    check(rc == 0 and grid.statuses[0] == SQL_ROW_DELETED,
          f"{label}: fetching a deleted row by bookmark shows the hole ({rc} {grid.states()} {grid.statuses[0]})")

    # Two rows added at once; their bookmarks come back and fetch them.
    added = [(100, "added", 5), (101, "added too", None)]
    for i, row in enumerate(added):
        grid.put(i, row, 0)
    grid.use_rows(2)
    rc = grid.bulk(SQL_ADD)
    new_marks = [grid.bookmarks[0], grid.bookmarks[1]]
    check(rc == 0 and list(grid.statuses[:2]) == [SQL_ROW_ADDED] * 2 and len(set(new_marks)) == 2 and
          not set(new_marks) & set(first + second),
          f"{label}: SQLBulkOperations adds two rows with new bookmarks ({rc} {grid.states()} {new_marks})")
    for row in added:
        model[row[0]] = row
    for i in range(2):
        grid.put(i, (0, "scribbled", 0), new_marks[i])
    rc = grid.bulk(SQL_FETCH_BY_BOOKMARK)
    check(rc == 0 and [grid.row(i) for i in range(2)] == added,
          f"{label}: the added rows fetch by their bookmarks ({rc} {grid.states()} {[grid.row(i) for i in range(2)]})")
    grid.fetch_bookmark.value = new_marks[1]
    rc = grid.fetch(SQL_FETCH_BOOKMARK)
    check(rc == 0 and grid.row(0) == added[1] and grid.bookmarks[0] == new_marks[1],
          f"{label}: SQLFetchScroll goes to an added row's bookmark ({rc} {grid.row(0)})")

    # A stale row: another connection changes it after the cursor read it.
    stale_mark, stale = second[0], start[3]
    other_update(stale[0], 77)
    model[stale[0]] = (stale[0], stale[1], 77)
    grid.put(0, (stale[0], "stale write", 1), stale_mark)
    grid.use_rows(1)
    rc = grid.bulk(SQL_UPDATE_BY_BOOKMARK)
    states = grid.states()
    check(rc == 1 and "01001" in states and grid.statuses[0] != SQL_ROW_UPDATED,
          f"{label}: a row changed since it was read is not overwritten: 01001 ({rc} {states} {grid.statuses[0]})")

    # A row added while the cursor stands after the last row is still one
    # of the cursor's rows: its bookmark comes back and reads it.
    while grid.fetch(SQL_FETCH_NEXT) == 0:
        pass
    late = (102, "added after the end", 9)
    grid.put(0, late, 0)
    grid.use_rows(1)
    rc = grid.bulk(SQL_ADD)
    late_mark = grid.bookmarks[0]
    check(rc == 0 and late_mark > 0 and late_mark not in first + second + new_marks,
          f"{label}: a row added after the end gets a new bookmark ({rc} {grid.states()} {late_mark})")
    model[late[0]] = late
    grid.fetch_bookmark.value = late_mark
    rc = grid.fetch(SQL_FETCH_BOOKMARK)
    check(rc == 0 and grid.row(0) == late,
          f"{label}: the row added after the end is read by its bookmark ({rc} {grid.row(0)})")

    # Refusals.
    grid.put(0, start[0], 9999)
    rc = grid.bulk(SQL_UPDATE_BY_BOOKMARK)
    check(rc == -1 and "HY111" in grid.states(), f"{label}: a bookmark of no row fails with HY111 ({grid.states()})")
    odbc.lib.SQLFreeStmt(odbc.stmt, 0)
    odbc.lib.SQLSetStmtAttr(odbc.stmt, SQL_ATTR_USE_BOOKMARKS, ctypes.c_void_p(0), 0)
    odbc.lib.SQLExecDirect(odbc.stmt, f"SELECT * FROM {table}".encode(), SQL_NTS)
    grid.fetch(SQL_FETCH_FIRST)
    rc = grid.bulk(SQL_DELETE_BY_BOOKMARK)
    check(rc == -1 and grid.states()[:1] in (["HY092"], ["07009"]),
          f"{label}: without bookmarks the bookmark operations are refused ({grid.states()})")
    odbc.lib.SQLFreeStmt(odbc.stmt, 0)
    return sorted(model.values())


def check_refresh(connect, table, start, other_change, check, cursor_type=SQL_CURSOR_KEYSET_DRIVEN):
    """SQLSetPos SQL_REFRESH shows what another connection stored after the
    cursor read its rows: a changed row's new values, for one row and for
    the whole rowset; a row it deleted becomes SQL_ROW_DELETED (HY109). A
    refreshed row is then updated without 01001. table: as for
    check_bookmark_edits, with seven or eight rows; other_change(statement,
    values) runs a statement through another connection. Returns the
    model's rows."""
    label = "keyset" if cursor_type == SQL_CURSOR_KEYSET_DRIVEN else "static"
    odbc = OdbcHandles(connect)
    grid = GridCursor(odbc, table, cursor_type)
    model = {row[0]: row for row in start}
    rc = grid.fetch(SQL_FETCH_FIRST)
    check(rc == 0 and [grid.row(i) for i in range(ROWS)] == list(start[:ROWS]), f"{label}: the first rowset reads")
    ident = start[1][0]
    other_change(f"UPDATE {table} SET qty = ? WHERE id = ?", (55, ident))
    model[ident] = (ident, start[1][1], 55)
    check(grid.row(1) == start[1], f"{label}: the rowset keeps what it read until it is refreshed ({grid.row(1)})")
    rc = grid.set_pos(2, SQL_REFRESH)
    check(rc == 0 and grid.row(1) == model[ident] and grid.statuses[1] == SQL_ROW_SUCCESS,
          f"{label}: SQL_REFRESH of row 2 shows the other connection's change ({rc} {grid.states()} {grid.row(1)})")
    check(grid.row(0) == start[0], f"{label}: a refresh of row 2 leaves row 1's buffers alone ({grid.row(0)})")
    refreshed = (ident, "after refresh", 56)
    grid.put(1, refreshed)
    rc = grid.set_pos(2, SQL_UPDATE)
    check(rc == 0 and grid.statuses[1] == SQL_ROW_UPDATED,
          f"{label}: the refreshed row updates without a conflict ({rc} {grid.states()})")
    model[ident] = refreshed
    for row, qty in ((start[0], 66), (start[2], 67)):
        other_change(f"UPDATE {table} SET qty = ? WHERE id = ?", (qty, row[0]))
        model[row[0]] = (row[0], row[1], qty)
    rc = grid.set_pos(0, SQL_REFRESH)
    rows = [grid.row(i) for i in range(ROWS)]
    check(rc == 0 and rows == [model[row[0]] for row in start[:ROWS]],
          f"{label}: SQL_REFRESH of the whole rowset shows every row as stored now ({rc} {grid.states()} {rows})")
    # The last rowset; the other connection deletes its last row.
    grid.fetch(SQL_FETCH_NEXT)
    rc = grid.fetch(SQL_FETCH_NEXT)
    last = len(start) - 2 * ROWS
    check(rc == 0 and [grid.row(i) for i in range(last)] == list(start[2 * ROWS:]), f"{label}: the last rowset reads")
    gone = start[-1][0]
    other_change(f"DELETE FROM {table} WHERE id = ?", (gone,))
    del model[gone]
    rc = grid.set_pos(last, SQL_REFRESH)
    check(rc == -1 and "HY109" in grid.states() and grid.statuses[last - 1] == SQL_ROW_DELETED,
          f"{label}: a row the other connection deleted refreshes as deleted ({rc} {grid.states()} "
          f"{grid.statuses[last - 1]})")
    odbc.lib.SQLFreeStmt(odbc.stmt, 0)
    return sorted(model.values())


def check_table_privileges(connect, table, check):
    """What a client reads before it offers editing: the privileges of the
    table for the connection's user and the bulk operations by bookmark."""
    odbc = OdbcHandles(connect)
    rows = odbc.catalog_rows("SQLTablePrivileges", [None, None, table], 7)
    user = ctypes.create_string_buffer(128)
    length = ctypes.c_short()
    odbc.lib.SQLGetInfo(odbc.dbc, SQL_USER_NAME, user, 128, ctypes.byref(length))
    privileges = sorted(row[5] for row in rows if row[2].lower() == table.lower() and row[4] == user.value.decode())
    check(privileges == ["DELETE", "INSERT", "SELECT", "UPDATE"],
          f"SQLTablePrivileges grants the connection's user SELECT, INSERT, UPDATE and DELETE ({rows})")
    for item, name in ((SQL_KEYSET_CURSOR_ATTRIBUTES1, "keyset"), (SQL_STATIC_CURSOR_ATTRIBUTES1, "static")):
        mask = ctypes.c_uint32()
        odbc.lib.SQLGetInfo(odbc.dbc, item, ctypes.byref(mask), 4, None)
        missing = [bit for bit, value in SQL_CA1_BULK.items() if not mask.value & value]
        check(not missing, f"SQLGetInfo says {name} cursors offer every bulk operation (0x{mask.value:x}, {missing})")
