// The style-sheet pages' script: the link object kvr (the fixed pieces of
// every request, the page's values that QVP-KVRVars.js fills in, the link
// codes, help and form sending), anim (button highlights and image swaps)
// and range (the record range input). Nothing here evaluates text that came
// with a request: the page's values are string literals, joined as they are.

function KvrLinks() {
  this.data = {
    path: "QVPro?", db: "-db=", lay: "-lay=", format: "-format=", error: "-error=", lop: "-lop=", max: "-max=",
    skip: "-skip=", op: "-op=", recid: "-recid=", token0: "-token.0=", token1: "-token.1=", mshack: "-mshack=",
    find: "-find", findall: "-findall", del: "-delete", view: "-view", amp: "&", skipHolder: "!&", one: "1&",
    home: "/", formFmt: "~FormVwCSS.htm&", tableFmt: "~TableVwCSS.htm&", tableTxtFmt: "~TableVwTxt.htm&",
    tablePlainFmt: "~TableVw.htm&", searchFmt: "~SearchCSS.htm&", sortFmt: "~SortCSS.htm&",
    editFmt: "~EditCSS.htm&", newFmt: "~NewCSS.htm&", deleteFmt: "~DeleteCSS.htm&",
    redirFmt: "~RedirFormCSS.htm&", errFmt: "~Err.htm&"
  };
  // The page's values, each ending in "&" but the action; set by QVP-KVRVars.js.
  this.page = {
    action: "", recCount: "0&", db: "&", format: "&", found: "0&", recid: "&", lay: "&", formLay: "&",
    searchLay: "&", tableLay: "&", lop: "&", max: "1&", recNum: "0&", skip: "0&", token0: "&", token1: "&",
    tokmax: "&", find: "", sort: ""
  };
  this.letter = null;
  this.helpAnchors = {
    delRec: "deleting", edit: "editing", form: "form", newRec: "adding", search: "searching", sort: "sorting",
    table: "table"
  };
}

// The number a page value stands for ("25&" is 25).
KvrLinks.prototype.number = function (value) {
  var n = parseInt(String(value), 10);
  return isNaN(n) ? 0 : n;
};

// The language letter: the first character of the current format name.
KvrLinks.prototype.languageLetter = function () {
  if (this.letter === null) {
    var format = decodeURIComponent(String(this.page.format).replace(/&$/, ""));
    this.letter = format.length > 0 ? format.charAt(0) : "Z";
  }
  return this.letter;
};

KvrLinks.prototype.localise = function (text) { return String(text).split("~").join(this.languageLetter()); };

// The pieces of a link code, joined in order; null for an unknown code.
KvrLinks.prototype.pieces = function (code) {
  var d = this.data, p = this.page;
  var db = d.db + p.db, lay = d.lay + p.lay, lop = d.lop + p.lop, max = d.max + p.max;
  var skip = d.skip + p.skip, holder = d.skip + d.skipHolder, t0 = d.token0 + p.token0, t1 = d.token1 + p.token1;
  var current = d.format + p.format, error = d.error + d.errFmt, fmt = function (name) { return d.format + name; };
  switch (code) {
    case "first": case "next": case "previous": case "last":
      return [d.path, db, current, lay, p.sort, p.find, lop, holder, max, t0, t1, d.findall];
    case "form":
      return [d.path, db, p.sort, p.find, lop, skip, fmt(d.formFmt), error, d.lay + p.formLay, d.max + d.one,
              d.token0 + p.tokmax, t1, d.find];
    case "table":
      return [d.path, db, p.sort, p.find, lop, skip, fmt(d.tableFmt), error, d.lay + p.tableLay, d.max + p.tokmax,
              t0, t1, d.find];
    case "search":
      return [d.path, db, p.sort, p.find, lop, skip, fmt(d.searchFmt), d.lay + p.searchLay, d.max + d.one,
              d.token0 + p.tokmax, t1, d.view];
    case "sort":
      return [d.path, db, p.sort, p.find, lop, max, skip, t0, t1, fmt(d.sortFmt), d.lay + p.tableLay, d.find];
    case "edit":
      return [d.path, db, lay, p.sort, p.find, lop, max, skip, t0, t1, fmt(d.editFmt), d.find];
    case "newRec":
      return [d.path, db, p.sort, p.find, lop, max, skip, fmt(d.newFmt), d.lay + p.formLay, d.token0 + p.tokmax,
              t1, d.find];
    case "delRec":
      return [d.path, db, lay, p.sort, p.find, lop, max, skip, t0, t1, fmt(d.deleteFmt), d.mshack + p.recid, d.find];
    case "delRec2":
      return [d.path, db, lay, p.sort, p.find, lop, max, t0, t1, fmt(d.redirFmt), error, d.recid + p.recid, d.del];
    case "delBack":
      return [d.path, db, lay, p.sort, p.find, lop, max, skip, t0, t1, fmt(d.formFmt), d.find];
    case "findall":
      return [d.path, db, current, lay, p.sort, max, t0, t1, d.findall];
    case "findall2":
      return [d.path, db, fmt(d.tableFmt), lay, p.sort, d.max + p.tokmax, t0, t1, d.findall];
    case "recLink":
      return [d.path, db, p.sort, p.find, lop, fmt(d.formFmt), d.lay + p.formLay, d.max + d.one, holder,
              d.token0 + p.max, t1, d.find];
    case "classic":
      return [d.path, db, d.lay + p.tableLay, t0, fmt(d.tablePlainFmt), p.action];
    case "textonly":
      return [d.path, db, d.lay + p.tableLay, t0, fmt(d.tableTxtFmt), p.action];
    case "home":
      return [d.home];
    case "toggle":
      var name = decodeURIComponent(String(p.format)).toLowerCase();
      return this.pieces(name.indexOf("table") >= 0 ? "form" : "table");
  }
  return null;
};

// The address a link code leads to with the skip it takes.
KvrLinks.prototype.link = function (code, skip) {
  var p = this.page;
  // A layout chosen by a button stays the form view's layout.
  if (p.token1 !== "" && p.token1 !== "&") p.formLay = p.token1;
  var pieces = this.pieces(code);
  if (pieces === null) return null;
  var link = this.localise(pieces.join(""));
  var at = this.number(p.skip), max = this.number(p.max), count = this.number(p.recCount);
  var value = skip;
  if (code === "first") value = 0;
  else if (code === "last") value = count - max;
  else if (code === "previous") value = at - max;
  else if (code === "next") value = at + max < count ? at + max : at;
  var bang = link.indexOf("!");
  if (value !== undefined && value !== null && bang >= 0) {
    value = parseInt(value, 10);
    if (isNaN(value) || value < 0) value = 0;
    link = link.substring(0, bang) + value + link.substring(bang + 1);
  }
  return link;
};

KvrLinks.prototype.go = function (code, skip) {
  var link = this.link(code, skip);
  if (link !== null) window.location.href = link;
  return false;
};

// A layout name for a link: every byte but letters and digits as %XX, so
// that no quote, ampersand or plus of a name changes the request.
KvrLinks.prototype.escapeName = function (name) {
  var out = "";
  for (var i = 0; i < name.length; ++i) {
    var c = name.charCodeAt(i);
    if (/[A-Za-z0-9]/.test(name.charAt(i))) out += name.charAt(i);
    else if (c < 256) out += "%" + (c < 16 ? "0" : "") + c.toString(16).toUpperCase();
    else out += encodeURIComponent(name.charAt(i));
  }
  return out;
};

KvrLinks.prototype.gotolay = function (layout) {
  if (layout === null || layout === undefined) return false;
  this.page.token1 = this.escapeName(String(layout)) + "&";
  this.page.formLay = this.page.token1;
  return this.go("form");
};

KvrLinks.prototype.helpLink = function (code) {
  return this.localise("~HelpCSS.htm#") + (this.helpAnchors[code] || "");
};

// The help code of the current page, from its format name.
KvrLinks.prototype.helpCode = function () {
  var format = decodeURIComponent(String(this.page.format)).toLowerCase();
  var pages = [["table", "table"], ["search", "search"], ["sort", "sort"], ["edit", "edit"], ["new", "newRec"],
               ["gbconf", "newRec"], ["delete", "delRec"]];
  for (var i = 0; i < pages.length; ++i)
    if (format.indexOf(pages[i][0]) >= 0) return pages[i][1];
  return "form";
};

KvrLinks.prototype.help = function (code) {
  window.open(this.helpLink(code), "help", "width=620,height=460,left=20,top=20,screenX=20,screenY=20," +
              "resizable=yes,scrollbars=yes,toolbar=no,location=no,menubar=no,status=no");
  return false;
};

// The value of a -format or -error input with its first "~" (and what lies
// before it) taken by the language letter.
KvrLinks.prototype.localiseInput = function (value) {
  var tilde = value.indexOf("~");
  return tilde < 0 ? value : this.languageLetter() + value.substring(tilde + 1);
};

KvrLinks.prototype.submit = function (form) {
  for (var i = 0; i < form.elements.length; ++i) {
    var element = form.elements[i];
    if (element.name === "-format" || element.name === "-error") element.value = this.localiseInput(element.value);
  }
  form.submit();
  return false;
};

// Older browsers that cannot show positioned pages go to the table families.
KvrLinks.prototype.check = function () {
  if (typeof navigator === "undefined") return;
  var name = String(navigator.appName), version = parseFloat(navigator.appVersion);
  var code = null;
  if (name.indexOf("Netscape") >= 0) code = version < 3 ? "classic" : version < 5 ? "textonly" : null;
  else if (name.indexOf("Microsoft") >= 0) code = version < 3 ? "classic" : version < 4 ? "textonly" : null;
  if (code !== null) this.go(code);
};

var kvr = new KvrLinks();

// Button highlights in the colour of the page's style.
function KvrAnim(style) {
  var colours = { 1: "#FFCC66", 2: "#333300", 3: "#9999CC", 4: "#999999", 6: "#FFCC66", 7: "#C1C185" };
  this.highlight = colours[style] || "#FFFFFF";
  this.kept = {};
  this.sources = {};
  this.hover = { btnR: "BtnR_over.gif", btnP: "BtnP_over.gif", btnN: "BtnN_over.gif", btnCR: "BtnCR_over.gif" };
}

KvrAnim.prototype.on = function (element) {
  if (!element || !element.style) return;
  element.keptBackground = element.style.backgroundColor;
  element.style.backgroundColor = this.highlight;
};

KvrAnim.prototype.off = function (element) {
  if (!element || !element.style || element.keptBackground === undefined) return;
  element.style.backgroundColor = element.keptBackground;
};

KvrAnim.prototype.swap = function (name) {
  var image = typeof document !== "undefined" && document.images ? document.images[name] : null;
  if (!image || !this.hover[name]) return;
  this.sources[name] = image.src;
  image.src = this.hover[name];
};

KvrAnim.prototype.restore = function (name) {
  var image = typeof document !== "undefined" && document.images ? document.images[name] : null;
  if (image && this.sources[name] !== undefined) image.src = this.sources[name];
};

// The record range input: "5-7" shows records 5 to 7, "7" record 7 alone.
function KvrRange(recCount, found, max, recNum, skip) {
  this.recCount = recCount;
  this.found = found;
  this.max = max;
  this.recNum = recNum;
  this.skip = skip;
  this.wide = typeof document !== "undefined" && String(document.characterSet || document.charset || "")
    .toLowerCase() === "x-sjis";
}

// Full-width digits and the long-vowel mark read as digits and the dash on
// Japanese pages.
KvrRange.prototype.normal = function (text) {
  if (!this.wide) return text;
  var out = "";
  for (var i = 0; i < text.length; ++i) {
    var c = text.charCodeAt(i);
    if (c >= 0xFF10 && c <= 0xFF19) out += String.fromCharCode(c - 0xFF10 + 48);
    else if (c === 0x30FC) out += "-";
    else out += text.charAt(i);
  }
  return out;
};

KvrRange.prototype.text = function (wantRange) {
  if (!wantRange) return String(this.recNum);
  var first = Math.min(this.skip + 1, this.recCount);
  var last = Math.min(this.skip + this.max, this.recCount, first + this.found - 1);
  return first + "-" + last;
};

KvrRange.prototype.update = function (input, wantRange) {
  if (input) input.value = this.text(wantRange);
};

// The skip and count a range text asks for, or null.
KvrRange.prototype.request = function (text, isRange) {
  var digits = /^\s*[0-9]+\s*$/;
  text = this.normal(String(text));
  if (isRange) {
    var parts = text.split("-");
    if (!digits.test(parts[0])) return null;
    var a = parseInt(parts[0], 10);
    var count = parts.length > 1 && digits.test(parts[1]) ? parseInt(parts[1], 10) - (a - 1) : 1;
    return count > 0 ? { skip: a - 1, max: count } : null;
  }
  if (!digits.test(text)) return null;
  var n = parseInt(text, 10);
  return n >= 1 ? { skip: n - 1, max: 1 } : null;
};

KvrRange.prototype.show = function (form, input, isRange) {
  var asked = this.request(input ? input.value : "", isRange);
  if (asked === null || asked.skip < 0) {
    this.update(input, isRange);
    return false;
  }
  form.elements["-skip"].value = String(asked.skip);
  form.elements["-max"].value = String(asked.max);
  form.submit();
  return false;
};

// Generated layouts call these: a changed control of a page's layout copies
// its value into the edit form's element of the same name.
function inputElementChanged(element) {
  if (typeof document === "undefined" || !document.forms.editForm) return;
  var target = document.forms.editForm.elements[element.name];
  if (target && target !== element) target.value = element.value;
}

function buttonsNotSupported() {}

