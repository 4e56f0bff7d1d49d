// The text pages' script: their links are plain anchors whose addresses hold
// "~" for the language letter; kvr.go(anchor) puts the letter in and follows
// the address (a help address, holding "#", in a window of its own), and
// kvr.submit(form) puts it into the form's -format and -error inputs.
var kvr = {
  format: "",

  letter: function () {
    var format = decodeURIComponent(String(this.format));
    return format.length > 0 ? format.charAt(0) : "Z";
  },

  go: function (anchor) {
    var address = String(anchor.getAttribute ? anchor.getAttribute("href") : anchor.href).split("~").join(this.letter());
    if (address.indexOf("#") >= 0)
      window.open(address, "help", "width=620,height=460,left=20,top=20,screenX=20,screenY=20," +
                  "resizable=yes,scrollbars=yes,toolbar=no,location=no,menubar=no,status=no");
    else
      window.location.href = address;
    return false;
  },

  submit: function (form) {
    for (var i = 0; i < form.elements.length; ++i) {
      var element = form.elements[i], tilde = element.value.indexOf("~");
      if ((element.name === "-format" || element.name === "-error") && tilde >= 0)
        element.value = this.letter() + element.value.substring(tilde + 1);
    }
    form.submit();
    return false;
  }
};
