// The page around the game: the canvas and the module's output, the back gesture, keeping the saves when
// the tab goes away, and the service worker that lets the game start with no network.
"use strict";

var statusElement = document.getElementById("status");
var canvas = document.getElementById("canvas");
canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

// The game's log: its errors are warnings here, since the game handles each of them itself.
function gameLog(line) {
  if (/^\[(error|warning)\]/i.test(line) || /^skyrung: /.test(line)) console.warn(line);
  else console.log(line);
}

var Module = {
  canvas: canvas,
  print: gameLog,
  printErr: gameLog,
  setStatus: function (text) {
    statusElement.textContent = text ? "Loading…" : "";
    statusElement.style.display = text ? "" : "none";
  },
  onAbort: function (what) {
    statusElement.style.display = "";
    statusElement.textContent = "The game stopped: " + what;
  },
};

// The back gesture walks the page's history: one entry of our own is kept on top, and leaving it is the
// game's back key instead.
history.replaceState({ skyrung: "base" }, "");
history.pushState({ skyrung: "game" }, "");
window.addEventListener("popstate", function () {
  history.pushState({ skyrung: "game" }, "");
  if (Module._skyrung_back) Module._skyrung_back();
});

// A tab on its way out keeps what was written since the last sync.
function keepSaves() {
  if (Module._skyrung_sync_storage) Module._skyrung_sync_storage();
}
window.addEventListener("pagehide", keepSaves);
document.addEventListener("visibilitychange", function () {
  if (document.visibilityState === "hidden") keepSaves();
});

// Pinch and double-tap zoom on the page around the canvas.
document.addEventListener("touchmove", function (e) { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
document.addEventListener("gesturestart", function (e) { e.preventDefault(); });

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("offline play unavailable: " + e); });
}
