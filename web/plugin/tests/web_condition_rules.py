"""The rules of conditional sections, written again in Python for the pages'
checks: a condition is split into its groups in parentheses and its
comparisons first, and only then are the variables in braces replaced inside
each operand, so a value from a token, a cookie or a field is one whole
operand and never an operator, a parenthesis or a connective.

`evaluate(condition, page)` gives True, False, or None when the section
renders nothing (error -50: an unmatched "(", a wrong or mixed connective, a
comparison without operator, a left field without a value). `page` holds
what the request and its result give the condition: tokens by number, cookies
by name, the current record's fields (name -> (value, is_number)) or None
when no record is shown, the error code, the page's maximum and found count,
the user name, the password and the privileges (new, edit, delete) the
password gives."""
import re

MALFORMED = None
OPERATORS = [(".neq.", "neq"), (".lte.", "lte"), (".gte.", "gte"), (".lt.", "lt"), (".gt.", "gt"), (".cn.", "cn"),
             (".ncn.", "ncn"), (".eq.", "eq")]
NUMBERS = {"currenterror": "error", "currentmax": "max", "currentfoundcount": "found"}
TEXTS = {"clientusername": "user", "clientpassword": "password"}
PRIVILEGES = {"cannew": "new", "canedit": "edit", "candelete": "delete"}


class Malformed(Exception):
    pass


def as_number(text):
    """A text read as a number: "-" first makes it negative, the digits before the first "." are the whole
    part and those of the word after it the fraction; every other character is skipped."""
    whole, dot, rest = text.partition(".")
    fraction = re.split(r'[ \t\r\n">]', rest, 1)[0] if dot else ""
    value = float("".join(c for c in whole if c.isdigit()) or 0)
    digits = "".join(c for c in fraction if c.isdigit())
    value += float("0." + digits) if digits else 0
    return -value if text.startswith("-") else value


def ordered(op, order, both_empty):
    return {"eq": both_empty or order == 0, "cn": both_empty or order == 0,
            "neq": not both_empty and order != 0, "ncn": not both_empty and order != 0,
            "lt": order < 0, "gt": order > 0,
            "lte": order < 0 or both_empty or order == 0, "gte": order > 0 or both_empty or order == 0}[op]


def compare_numbers(op, left, right):
    a, b = as_number(left), as_number(right)
    return ordered(op, (a > b) - (a < b), left == "" and right == "")


def compare_text(op, left, right):
    left, right = left.lower(), right.lower()
    both_empty = left == "" and right == ""
    order = (left > right) - (left < right)
    if op == "lt":
        return right != "" and (left == "" or order < 0)
    if op == "gt":
        return left != "" and (right == "" or order > 0)
    if op == "lte":
        return compare_text("lt", left, right) or compare_text("eq", left, right)
    if op == "gte":
        return compare_text("gt", left, right) or compare_text("eq", left, right)
    if op == "cn":
        return left != "" and right != "" and right in left
    if op == "ncn":
        return left != "" and right != "" and right not in left
    return ordered(op, order, both_empty)


def substitute(text, page):
    """The variables in braces of one operand: tokens, cookies and fields of the current record."""
    def value(match):
        name = match.group(1).strip().lower()
        if name.startswith("currenttoken"):
            number = re.split(r"[.:]", name)[-1] if re.search(r"[.:]", name) else "0"
            return page["tokens"].get(int(number) if number.isdigit() else 0, "")
        if name.startswith("cookie:"):
            return page["cookies"].get(name.split(":", 1)[1].strip(), "")
        if name.startswith("field:"):
            field = (page["fields"] or {}).get(name.split(":", 1)[1].strip())
            return field[0] if field else ""
        raise ValueError("a variable the checks do not use: " + name)
    return re.sub(r"\{([^}]*)\}", value, text)


def split_comparison(text):
    lowered = text.lower()
    for word, op in OPERATORS:
        at = lowered.find(word)
        if at < 0:
            continue
        left = lowered[:at].strip()
        after = lowered[at + len(word):].split("]", 1)[0]
        if ":" in after and after.split(":", 1)[0].strip().split(" ")[-1] == "field":
            return left, op, None, after.split(":", 1)[1].strip()
        return left, op, after.strip(), None
    raise Malformed()


def field_value(name, page):
    fields = page["fields"]
    if fields is None or name not in fields:
        return None
    return fields[name]


def comparison(text, page):
    left, op, right_value, right_field = split_comparison(text)
    if right_field is not None:
        if page["fields"] is None:
            raise Malformed()  # the result holds no record to read the field of
        field = field_value(substitute(right_field, page), page)
        right = field[0].lower() if field else ""
    else:
        right = substitute(right_value, page).lower()
    if left in NUMBERS:
        return compare_numbers(op, str(page[NUMBERS[left]]), right)
    if left in TEXTS:
        return compare_text(op, page[TEXTS[left]], right)
    if left.startswith("currenttoken"):
        number = 0 if left == "currenttoken" else int(re.split(r"[.:]", left)[-1] or 0)
        return compare_text(op, page["tokens"].get(number, ""), right)
    if left in PRIVILEGES:
        allowed = page["privileges"][PRIVILEGES[left]]
        word = right not in ("", "false", "0")
        return allowed == word if op in ("eq", "lte", "gte", "cn") else allowed != word
    if "cookie:" in left:
        return compare_text(op, page["cookies"].get(left.split(":", 1)[1].strip(), ""), right)
    name = substitute(left.split(":", 1)[1].strip() if "field:" in left else left, page)
    field = field_value(name, page)
    if field is None:
        raise Malformed()  # no value at the index: no record, or a field the result does not hold
    return compare_numbers(op, field[0], right) if field[1] else compare_text(op, field[0], right)


def expression(text, page, depth=0):
    if depth > 32:
        raise Malformed()
    if "(" not in text:
        return comparison(text, page)
    groups, connective, end, at = [], None, None, text.find("(")
    while at >= 0:
        nesting, close = 0, at
        while close < len(text):
            nesting += {"(": 1, ")": -1}.get(text[close], 0)
            if text[close] == ")" and nesting == 0:
                break
            close += 1
        if close >= len(text):
            raise Malformed()
        if end is not None:
            between = text[end:at].strip().lower()
            if connective is None and between not in (".and.", ".or.", ".xor."):
                raise Malformed()
            if connective is not None and between != connective:
                raise Malformed()
            connective = between
        groups.append(text[at + 1:close])
        end = close + 1
        at = text.find("(", end)
    trues, last = 0, False
    for group in groups:
        last = expression(group, page, depth + 1)
        trues += last
        if connective == ".and." and not last or connective == ".or." and last:
            break
        if connective == ".xor." and trues > 1:
            return False
    return trues == 1 if connective == ".xor." else last


def evaluate(condition, page):
    """True or False, or None when the section renders nothing."""
    try:
        return expression(" ".join(condition.split()).lower(), page)
    except Malformed:
        return MALFORMED
