module.exports = 'second late module';
