"""The plan report through the driver manager: statement attribute 1052
read with SQLGetStmtAttr (through ctypes on libodbc) after SQLPrepare. An
indexed equality shows an index lookup with its bound, a condition without
an index a table scan, a WHERE term on the inner table of an outer join
stays at the join, a join equality without an index is looked up in memory,
and a buffer too small for the text gets the cut
text, the whole length and SQLSTATE 01004. Called by driver_sql_test.py
with the data source it has configured."""
import ctypes

from driver_manager_test import DriverManager, check

SQL_HANDLE_STMT = 3
SQL_SUCCESS, SQL_SUCCESS_WITH_INFO = 0, 1
ATTR_PLAN_REPORT = 1052


def plan_of(manager, query, size=16384):
    """(return code, text, whole length, first SQLSTATE) of the prepared query's plan."""
    lib = manager.lib
    statement = ctypes.c_void_p()
    lib.SQLAllocHandle(SQL_HANDLE_STMT, manager.dbc, ctypes.byref(statement))
    rc = lib.SQLPrepare(statement, query.encode(), manager.SQL_NTS)
    check(rc == SQL_SUCCESS, f"SQLPrepare {query} (got {rc})")
    buffer = ctypes.create_string_buffer(size)
    length = ctypes.c_int(-1)
    rc = lib.SQLGetStmtAttr(statement, ATTR_PLAN_REPORT, buffer, size, ctypes.byref(length))
    state = ctypes.create_string_buffer(6)
    native = ctypes.c_int()
    message = ctypes.create_string_buffer(512)
    message_length = ctypes.c_short()
    found = lib.SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, ctypes.byref(native), message, 512,
                              ctypes.byref(message_length))
    lib.SQLFreeHandle(SQL_HANDLE_STMT, statement)
    return rc, buffer.value.decode("cp1252"), length.value, state.value.decode() if found == 0 else ""


def check_plan_report(dsn):
    manager = DriverManager()
    rc, _ = manager.driver_connect(f"DSN={dsn}")
    check(rc in (SQL_SUCCESS, SQL_SUCCESS_WITH_INFO), f"connects to {dsn} (got {rc})")

    rc, text, length, state = plan_of(manager, "SELECT name FROM products WHERE id = 6")
    check(rc == SQL_SUCCESS and length == len(text), f"the plan comes whole ({rc}, {length}, {len(text)})")
    check("Table Access: products\r\nImplementation: Index Lookup \r\n" in text.replace("     ", ""),
          f"an indexed equality shows an index lookup ({text!r})")
    check("Lower IndexLimit: Operator: = OpStream: \r\n" in text and "IndexName: id\r\n" in text,
          f"the lookup's range is bounded by the equality ({text!r})")

    rc, text, length, state = plan_of(manager, "SELECT name FROM products WHERE price = 1.5")
    check(rc == SQL_SUCCESS and "Implementation: Table Scan \r\n" in text and "Index Lookup" not in text,
          f"a condition on a column without an index scans ({text!r})")

    rc, text, length, state = plan_of(manager, "SELECT p.name FROM products p LEFT JOIN orders o ON o.product_id = p.id "
                                               "WHERE o.qty IS NULL")
    flat = "".join(line.lstrip(" ") + "\r\n" for line in text.split("\r\n")[:-1])
    check(rc == SQL_SUCCESS and "Join:\r\nOuterJoinFilter:\r\n= o.product_id p.id \r\n"
          "WhereFilter:\r\nIS o.qty \r\n" in flat,
          f"a WHERE term on the inner table of an outer join stays at the join ({text!r})")

    rc, text, length, state = plan_of(manager, "SELECT p.name FROM products p, orders o WHERE p.price = o.qty")
    flat = "".join(line.lstrip(" ") + "\r\n" for line in text.split("\r\n")[:-1])
    check(rc == SQL_SUCCESS and "Join:\r\nWhereFilter:\r\n= p.price o.qty \r\n" in flat
          and "In Mem Index:\r\n" in flat
          and "Lower IndexLimit: Operator: = OpStream: \r\np.price \r\nUpper IndexLimit: None\r\n"
          "Index Expressions :\r\no.qty \r\nFilter:\r\n" in flat,
          f"an equality with an unindexed inner table is looked up in memory and tested at the join ({text!r})")

    rc, whole, whole_length, state = plan_of(manager, "SELECT name FROM products WHERE id = 6")
    rc, text, length, state = plan_of(manager, "SELECT name FROM products WHERE id = 6", size=20)
    check(rc == SQL_SUCCESS_WITH_INFO and text == whole[:19] and length == whole_length and state == "01004",
          f"a small buffer gets the start of the plan and 01004 ({rc}, {text!r}, {length}, {state!r})")

    manager.disconnect()
    manager.close()
