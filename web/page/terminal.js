// The web terminal: an 80 x 25 xterm.js screen on the BBS's WebSocket. The
// host sends the screen as code page 437 bytes, shown here as the box and
// block characters they stand for; keys go back as a PC terminal sends them.
"use strict";

// Code page 437 from 0x80 on: accented letters, box drawing, blocks, Greek
// and mathematics.
const kCp437High =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»" +
  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" +
  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

// Each byte as the page writes it: the controls below 0x20 stay controls
// (CR, LF, BS, BEL, ESC and the ANSI sequences it starts), except form feed,
// which clears the screen as it does on an ANSI BBS terminal; 0x7F is the
// house character.
const kScreenText = [];
for (let b = 0; b < 256; ++b) {
  if (b === 0x0c) kScreenText.push("\x1b[2J\x1b[H");
  else if (b < 0x7f) kScreenText.push(String.fromCharCode(b));
  else if (b === 0x7f) kScreenText.push("⌂");
  else kScreenText.push(kCp437High[b - 0x80]);
}

// Typed characters back to code page 437; one it lacks is not sent.
const kKeyByte = new Map();
for (let b = 0x80; b < 256; ++b) kKeyByte.set(kCp437High[b - 0x80], b);

// The most bytes of keys in one message (a paste goes in several).
const kKeyMessage = 1024;

function screenText(bytes) {
  let text = "";
  for (const b of bytes) text += kScreenText[b];
  return text;
}

// What a PC terminal sends for the keys xterm.js reports: Backspace as BS
// (the door menu's erase key) where xterm.js gives DEL; Enter is CR, F1
// ESC O P and the arrows ESC [ A to D as it gives them.
function keyBytes(data) {
  const bytes = [];
  for (const ch of data) {
    const code = ch.codePointAt(0);
    if (code === 0x7f) bytes.push(0x08);
    else if (code < 0x80) bytes.push(code);
    else if (kKeyByte.has(ch)) bytes.push(kKeyByte.get(ch));
  }
  return Uint8Array.from(bytes);
}

// The colours of a PC's screen (CGA), bold shown as the bright colours.
const kTheme = {
  background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa",
  black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
  blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
  brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
  brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
};

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 500,
  cursorBlink: true,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
  fontSize: 16,
  fontWeightBold: "normal",
  drawBoldTextInBrightColors: true,
  theme: kTheme,
});
terminal.open(document.getElementById("terminal"));
terminal.focus();

const status = document.getElementById("status");

// The WebSocket beside the page: /ws of the same server (and of the same
// folder, behind a web server that puts the BBS under a path of its own).
const socketUrl =
  (location.protocol === "https:" ? "wss://" : "ws://") + location.host +
  location.pathname.replace(/[^/]*$/, "") + "ws";
const socket = new WebSocket(socketUrl);
socket.binaryType = "arraybuffer";

socket.addEventListener("open", () => {
  status.textContent = "Connected.";
});
socket.addEventListener("message", (event) => {
  if (typeof event.data === "string") terminal.write(event.data);
  else terminal.write(screenText(new Uint8Array(event.data)));
});
socket.addEventListener("close", () => {
  status.textContent = "Connection closed. Reload the page to call again.";
  document.body.classList.add("closed");
  terminal.options.disableStdin = true;
  terminal.options.cursorBlink = false;
});

terminal.onData((data) => {
  if (socket.readyState !== WebSocket.OPEN) return;
  const bytes = keyBytes(data);
  for (let at = 0; at < bytes.length; at += kKeyMessage) socket.send(bytes.subarray(at, at + kKeyMessage));
});
