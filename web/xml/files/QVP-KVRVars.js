// The page's values for kvr, written by the page's tags (included into a
// script element of the head). Every name is URL-encoded, which leaves no
// double quote, backslash or angle bracket in these string literals.
kvr.page.action = "-[qvp-currentaction: url]";
kvr.page.recCount = "[qvp-currentrecordcount]&";
kvr.page.db = "[qvp-currentdatabase: url]&";
kvr.page.format = "[qvp-currentformat: url]&";
kvr.page.found = "[qvp-currentfoundcount]&";
kvr.page.recid = "[qvp-currentrecid]&";
kvr.page.lay = "[qvp-currentlayout: url]&";
kvr.page.formLay = "[qvp-adjuncformlayout: url]&";
kvr.page.searchLay = "[qvp-adjuncsearchlayout: url]&";
kvr.page.tableLay = "[qvp-adjunctablelayout: url]&";
kvr.page.lop = "[qvp-currentlop]&";
kvr.page.max = "[qvp-currentmax]&";
kvr.page.recNum = "[qvp-currentrecordnumber]&";
kvr.page.skip = "[qvp-currentskip]&";
kvr.page.token0 = "[qvp-currenttoken:0, url]&";
kvr.page.token1 = "[qvp-currenttoken:1, url]&";
kvr.page.tokmax = kvr.number(kvr.page.max) > 1 ? kvr.page.max : kvr.page.token0;
kvr.page.find = "[qvp-currentfind]-op=[qvp-findopitem: short]&[qvp-findfielditem: url]=[qvp-findvalueitem: url]&[/qvp-currentfind]";
kvr.page.sort = "[qvp-currentsort]-sortfield=[qvp-sortfielditem: url]&-sortorder=[qvp-sortorderitem: url]&[/qvp-currentsort]";
var anim = new KvrAnim(1);
kvr.check();
var range = new KvrRange(kvr.number(kvr.page.recCount), kvr.number(kvr.page.found), kvr.number(kvr.page.max),
                         kvr.number(kvr.page.recNum), kvr.number(kvr.page.skip));
