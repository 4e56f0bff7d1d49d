// The error pages' script: err.display() says the page's title and message
// and then goes back, stays, or follows the page's target, whose first "~"
// is the language letter and whose second names the current page family.
var err = {
  title: "",
  message: "",
  target: "",
  format: "",

  letter: function () {
    var format = decodeURIComponent(String(this.format));
    return format.length > 0 ? format.charAt(0) : "Z";
  },

  family: function () {
    var format = decodeURIComponent(String(this.format)).toLowerCase();
    return format.indexOf("css.") >= 0 ? "css." : format.indexOf("txt.") >= 0 ? "txt." : ".";
  },

  // The target with its two place holders filled in.
  destination: function () {
    return String(this.target).replace("~", this.letter()).replace("~", this.family());
  },

  display: function () {
    if (typeof alert !== "undefined") alert(this.title + ":\n\n" + this.message);
    if (this.target === "") {
      if (typeof history !== "undefined") history.back();
    } else if (this.target !== "stop") {
      window.location.href = this.destination();
    }
  }
};
