// The page shown after an edit, a new record or a deletion was sent: kvr.go()
// follows the link for the action, the language letter in place of "~".
var kvr = {
  action: "",
  format: "",
  deleteLink: "",
  otherLink: "",

  link: function () {
    var format = decodeURIComponent(String(this.format));
    var letter = format.length > 0 ? format.charAt(0) : "Z";
    var deleted = String(this.action).toLowerCase().indexOf("delete") >= 0;
    return (deleted ? this.deleteLink : this.otherLink).split("~").join(letter);
  },

  go: function () {
    window.location.replace(this.link());
    return false;
  }
};
