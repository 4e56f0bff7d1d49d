// Engine messages, compiled in, with their wording as applications read it.
#include "flat_strings.h"

namespace {

// One message of the table below: the lookup compares the number and hands out the text. The pair
// holds nothing else, so an entry can be added or moved without touching the code that reads it.
struct FlatString {
  // The same 16-bit type as the argument of flatResourceText, so a number is compared without
  // losing bits.
  uint16_t number;
  // Points at a string literal, which lives as long as the program; a caller may therefore keep
  // the pointer but must not free or write it. Marks such as %s1 and %n1 are still in the text
  // when it is handed out, since nothing here fills them in.
  const char* text;
};

// The numbers ascend with gaps, for example 3800 and then 3803. The order only helps a reader,
// because the search does not depend on it, but each number must stay unique or the later entry
// could never be found. Blanks at the end of a text belong to the wording: 3903 and 3923 differ
// only in that blank, so trimming or merging them would change what applications read. The
// subquery code raises 3922, 3931, 3934 and 3946 by number, so renumbering an entry here means
// changing the places that raise it too.
const FlatString kStrings[] = {
    {3800, "Unknown SQL statement"},
    {3803, "Unexpected text at end of SQL statement: %s1 "},
    {3804, "Keyword found more than once : %s1"},
    {3805, "Unknown option: %s1"},
    {3813, "The filename does not exist: %s1"},
    {3819, "CREATE TABLE statement is not supported."},
    {3836, "Cannot have create index statements within a transaction."},
    {3839, "CREATE INDEX statement is not supported."},
    {3840, "Missing INTO keyword in INSERT statement"},
    {3841, "Missing table name in INSERT statement"},
    {3842, "Column names in an INSERT statement must be followed by a ',' or ')'"},
    {3843, "Missing VALUES keyword in INSERT statement"},
    {3844, "Missing left parenthesis in INSERT statement"},
    {3845, "Values in an INSERT statement must be followed by a ',' or ')'"},
    {3846, "An incorrect number of values appear in the VALUES clause of an INSERT statement"},
    {3847, "An expression was found in the column list of an INSERT statement"},
    {3849, "An INSERT value didn't match the data type of its corresponding column"},
    {3850, "Missing table name in UPDATE statement"},
    {3851, "Missing SET keyword in UPDATE statement"},
    {3852, "Missing column name in UPDATE statement"},
    {3853, "Missing '=' following column name in UPDATE statement: %s1 "},
    {3854, "Mismatched parentheses in expression for a column in an UPDATE statement: %s1 "},
    {3856, "An expression was found where an UPDATE column name should appear"},
    {3857, "An UPDATE expression didn't match the data type of its corresponding column"},
    {3858, "Missing field name in UPDATE statement"},
    {3860, "Missing FROM keyword in DELETE statement"},
    {3861, "Missing table name in DELETE statement"},
    {3865, "Cannot modify a table which has been opened read only."},
    {3871, "DROP TABLE statement is not supported."},
    {3882, "DROP INDEX statement is not supported."},
    {3896, "ALTER TABLE statement is not supported."},
    {3900, "Missing SQL Clause:  %s1."},
    {3902, "Extra characters at end of query:  %s1."},
    {3903, "Field not found: %s1 "},
    {3905, "An empty SQL clause was found"},
    {3909, "Missing table name in SELECT statement"},
    {3920, "Unknown Function: %s1"},
    {3921, "String function offset out of range: %s1"},
    {3922, "Missing right parenthesis"},
    {3923, "Field not found: %s1"},
    {3924, "Incompatible datatypes in expression : %s1"},
    {3925, "Invalid operator: %s1"},
    {3926, "Argument has wrong data type in function: %s1"},
    {3927, "Incorrect number of arguments to function: %s1"},
    {3929, "More than one field has this name: %s1"},
    {3930, "Invalid logical constant: %s1 "},
    {3931, "Value expected but not found"},
    {3932, "BETWEEN operator is missing AND"},
    {3933, "Incompatible datatypes in function "},
    {3934, "Missing left parenthesis"},
    {3937, "Cannot have constant in GROUP BY clause."},
    {3938, "Incorrect minute: %s1 "},
    {3939, "Incorrect second: %s1 "},
    {3940, "Invalid date value: %s1 "},
    {3941, "Incorrect month: %s1 "},
    {3942, "Incorrect day: %s1 "},
    {3943, "Incorrect hour: %s1 "},
    {3946, "Stack overflow in expression evaluator.  Query aborted!"},
    {3949, "Invalid scale specified."},
    {3951, "Your record is too big to perform the sort required for DISTINCT, GROUP BY, ORDER BY, or UNION.  Try reducing the number of columns in the SELECT statement."},
    {3952, "Value to CHR function must be between 1 and 255."},
    {3970, "The GROUP BY clause contains an empty expression."},
    {3971, "All non-aggregate fields in a select statement with a group by clause must be specified in the group by clause."},
    {3975, "There must be a Group By clause in order to have a Having clause. "},
    {3976, "Count (distinct *) is not valid ansi sql."},
    {3977, "GROUP BY statements cannot be updated."},
    {3979, "Each SELECT statement in a UNION must return the same number of columns."},
    {3980, "The data types of column %n1 in the SELECT statements of a UNION are not compatible."},
    {3981, "The order by clause in union statement can appear only at the end of the statement."},
    {3982, "The order by clause must specify the position of the column in select statements having union."},
    {3983, "FOR UPDATE OF clause cannot be used with UNION."},
    {3995, "A sub query cannot return more than one column."},
    {3996, "The sub query returns more than one record."},
    {3997, "Subqueries cannot contain an ORDER BY or FOR UPDATE OF clause."},
    {4001, "Parameter number %n1 is not legal.  Parameters are not allowed in the select list, group by list, in aggregates, etc."},
    {4002, "The SQL type given for parameter %n1 is inconsistent with its use in the SQL Statement."},
    {4017, "Invalid file name extension: %s1"},
    {4018, "Operation aborted!"},
    {4045, "Embedded NULL terminators are not allowed in SQL_C_CHAR parameters."},
    {4047, "The index filter expression does not give a logical result."},
    {4048, "An OEM charset was specified, but no translation DLL is loaded.  No translation will take place."},
    {4049, "Cannot perform DDL operation while table is open: %s1"},
    {4080, "Storing the transaction's changes failed at table %s1; the transaction stays open with the changes of that table and the tables after it."},
    {4081, "A test table cannot hold this text: %s1"},
};

}  // namespace

// Searches from the front and returns the stored pointer itself, without a copy or any formatting.
// For 3922 it stops at that entry and returns "Missing right parenthesis"; for 3801, which falls
// in a gap, it passes every entry and returns the empty text.
const char* flatResourceText(uint16_t number) {
  // A plain linear walk, so the cost grows with the table; the first entry with the number ends
  // it.
  for (const FlatString& entry : kStrings)
    if (entry.number == number) return entry.text;
  // An unknown number gives an empty string and not null, so the result can be read as a C string
  // without a check. No entry has an empty text, so an empty result means that the number is not
  // in the table.
  return "";
}
