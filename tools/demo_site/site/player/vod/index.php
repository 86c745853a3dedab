<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>云点播</title>
<style>body{font-family:sans-serif;margin:0;background:#f4f6f9;color:#222}.top{background:#1d5fa8;color:#fff;padding:14px 24px;font-size:22px}.box{margin:16px 24px;padding:12px 16px;background:#fff;border:1px solid #d6dde6}a{color:#1d5fa8;text-decoration:none}li{margin:4px 0}</style>
</head>
<body>
<div class="top">云点播</div>
<div class="box">
<form id="playform" name="playform" method="get" action="/vod/index.php" accept-charset="gbk">
<input type="text" id="inputurl" name="inputurl">
<input type="submit" id="playsubmit" name="playsubmit" value="点播">
</form>
{{playing}}
<div id="layer1" onclick="switchMode()" style="cursor:pointer;margin-top:8px">{{switch}}</div>
<p id="mode">模式 1</p>
<script>
var mode = 1;
function switchMode() {
    var request = new XMLHttpRequest();
    request.open("GET", "/vod/layer1?n=" + Date.now(), true);
    request.send();
    mode = 3 - mode;
    document.getElementById("mode").textContent = document.getElementById("mode").textContent.replace(/\d+$/, String(mode));
}
</script>
</div>
</body>
</html>
