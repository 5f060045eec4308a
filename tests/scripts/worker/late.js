module.exports = 'late module';
